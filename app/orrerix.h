// The program's entry routine.
#pragma once

int OrrerixMain(int argc, char** argv);
