// Times execute(rawCommand) of "true", start to completion, beside a bare posix_spawn and waitpid of
// /bin/true, and prints the ratio. Usage: commander-bench [runs] (default 500).
#include "ShellCommands/CommandLineService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// POSIX leaves this declaration to the program. Passing it to posix_spawn gives the child this
// program's own environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double bareSpawn() {
    const auto start = Clock::now();
    // The argument vector holds pointers to non-const char, which a string literal does not
    // convert to, hence the array.
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    // Collects the child, so the sample runs up to its exit and no zombies pile up over the runs.
    waitpid(pid, &status, 0);
    return microsecondsSince(start);
}

double runnerSpawn() {
    const auto start = Clock::now();
    // The completion holds a reference to this local, so the function has to stay until it has
    // run; get() blocks until the value is set.
    std::promise<bool> done;
    vestril::commander::CommandLineService::execute(
        "true", [&](vestril::commander::CommandResult result) { done.set_value(result.has_value()); });
    if (!done.get_future().get()) {
        std::fputs("`true` failed through the runner\n", stderr);
        std::exit(1);
    }
    return microsecondsSince(start);
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    // With an even count this is the upper of the two middle values: index 250 of 500. The samples
    // must not be empty.
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // atoi yields 0 for text that is no number; raising it to 1 keeps median from indexing an
    // empty vector.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    std::vector<double> bare;
    std::vector<double> runner;
    // Interleaved, so that a change in the machine's load touches both alike.
    for (int index = 0; index < runs; ++index) {
        bare.push_back(bareSpawn());
        runner.push_back(runnerSpawn());
    }
    const double bareMedian = median(bare);
    const double runnerMedian = median(runner);
    std::printf("runs: %d\n", runs);
    std::printf("posix_spawn + waitpid of /bin/true: %8.1f us (median)\n", bareMedian);
    std::printf("execute(rawCommand) of \"true\":      %8.1f us (median)\n", runnerMedian);
    std::printf("ratio: %.2fx (target: under 1.5x)\n", runnerMedian / bareMedian);
    return 0;
}
