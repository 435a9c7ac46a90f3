// peak-memory-run REPORT PROGRAM [ARGUMENTS...]: runs PROGRAM in a child of
// its own, waits for it, writes the child's peak resident memory in KiB
// (its own figure, from wait4) into the file REPORT and ends with the
// child's exit code (128 + the signal when a signal ended it).
//
// A process forked from a large one starts with the large one's resident
// pages counted in its peak; this program is small, so the figure it
// reports is the program's own.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peak-memory-run REPORT PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    // Ends with this program when a time limit kills it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 2;
  if (FILE* report = std::fopen(argv[1], "w")) {
    std::fprintf(report, "%ld\n", usage.ru_maxrss);
    std::fclose(report);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
