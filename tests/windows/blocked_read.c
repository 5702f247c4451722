/* Runs a program in this console with standard input a Windows pipe that
   nobody writes to, so that its read blocks; says "started", and then how
   the program ended: its exit code, or "still running" when it has not
   ended within LIMIT_MS (it is then ended). The stop comes from outside,
   as the console's Ctrl+C, which this program ignores.
   Usage: blocked_read LIMIT_MS COMMAND-LINE */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static BOOL WINAPI Ignore(DWORD event) {
  (void)event;
  return TRUE;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: blocked_read LIMIT_MS COMMAND-LINE\n");
    return 2;
  }
  SetConsoleCtrlHandler(Ignore, TRUE);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  HANDLE readEnd, writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return 3;
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA start;
  memset(&start, 0, sizeof start);
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = readEnd;
  start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process;
  if (!CreateProcessA(NULL, argv[2], NULL, NULL, TRUE, 0, NULL, NULL, &start, &process)) {
    fprintf(stderr, "cannot start %s: error %lu\n", argv[2], GetLastError());
    return 3;
  }
  CloseHandle(readEnd);
  printf("started\n");
  fflush(stdout);
  if (WaitForSingleObject(process.hProcess, (DWORD)atol(argv[1])) != WAIT_OBJECT_0) {
    printf("still running\n");
    TerminateProcess(process.hProcess, 9);
    return 0;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  printf("exit code %lu\n", code);
  CloseHandle(writeEnd);
  return 0;
}
