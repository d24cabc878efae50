#include "win_fixture.h"
