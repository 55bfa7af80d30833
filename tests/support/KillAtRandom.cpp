/*
 * Forks a child that sends ints through a pipe, kills it at a random moment and returns what it
 * sent, before and after the kill, with its wait status. The random generator is the caller's, so
 * a fixed seed repeats the drawn numbers.
 */
#include "support/KillAtRandom.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

stKilledRun RunAndKillAtRandom(std::mt19937& random, std::function<void(tReport const&)> const& work, int maxWanted,
                               int maxMicroseconds) {
    stKilledRun run;
    int fds[2];
    if (::pipe(fds) != 0) return run;
    pid_t const child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return run;
    }
    if (child == 0) {
        ::close(fds[0]);
        int const out = fds[1];
        work([out](int number) {
            if (::write(out, &number, sizeof number) != static_cast<ssize_t>(sizeof number)) ::_exit(1);
        });
        ::_exit(0);
    }
    ::close(fds[1]);
    int const wanted = std::uniform_int_distribution<int>(0, maxWanted - 1)(random) + 1;
    int number = 0;
    for (int got = 0; got < wanted && ::read(fds[0], &number, sizeof number) == static_cast<ssize_t>(sizeof number);
         ++got) {
        run.reports.push_back(number);
    }
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, maxMicroseconds)(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, &run.status, 0);
    run.killed = WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL;
    // The child is dead and the parent has closed its own write end, so these reads empty the pipe
    // and then meet end of file instead of blocking.
    while (::read(fds[0], &number, sizeof number) == static_cast<ssize_t>(sizeof number)) {
        run.reports.push_back(number);
    }
    ::close(fds[0]);
    return run;
}
