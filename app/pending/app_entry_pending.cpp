// Stands in for the user time entry until the data-entry fields are built: the panels show
// the start-up instant again.
#include "app.h"
#include "tm.h"

void UserTimeEntry(int16_t* month, int16_t* day, int16_t* year, int16_t* hour, int16_t* minute,
                   int16_t* second) {
  TmSplit(TmNow(), year, month, day, hour, minute, second);
}
