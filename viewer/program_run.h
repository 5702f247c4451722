// The program's entry: the whole run from start to exit.
#pragma once

[[noreturn]] void RunProgram();
