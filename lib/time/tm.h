// Epoch seconds and the calendar.
//
// EpochSeconds counts seconds since 1970-01-01 00:00:00 GMT in 32 bits, made from local
// calendar fields with the library's zone offset (minutes west of Greenwich, 300 at start).
#pragma once

#include <cstdint>

using EpochSeconds = int32_t;

EpochSeconds TmMake(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
                    int16_t second);
// Any out-reference may be null.
void TmSplit(EpochSeconds t, int16_t* year, int16_t* month, int16_t* day, int16_t* hour,
             int16_t* minute, int16_t* second);
EpochSeconds TmNow();
int16_t TmStatus();
int16_t TmHundredths();
int16_t TmSetZone(int16_t minutes);
int16_t TmWeekday(EpochSeconds t);
int16_t TmDaysBefore(int16_t month, int16_t year);
int16_t TmDaysInMonth(int16_t month, int16_t year);
void TmGetDate(int16_t* year, int16_t* month, int16_t* day);
void TmGetTime(int16_t* hour, int16_t* minute, int16_t* second, int16_t* hundredths);
