/*
 * Starts the tool with posix_spawn, lets it write into temporary files, waits for it to end and
 * then reads those files back into a ToolRun. The parent keeps both files open throughout, and the
 * child writes through duplicates of their descriptors. Failing to set up, start or wait throws
 * std::runtime_error, while a tool that fails is an ordinary result told by its status.
 */
#include "tool_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>

extern char** environ;

namespace vellicor::test {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string contentsOf(std::FILE* file) {
    std::string text;
    // The child's writes moved the file offset it shares with this stream, so without the rewind
    // the read would begin at the end.
    std::rewind(file);
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    return text;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& arguments, const char* standardOutput,
                const char* programName) {
    // Outputs go to unnamed files rather than pipes: a long word list cannot block the child.
    const File out(std::tmpfile());
    const File err(std::tmpfile());
    if (!out || !err)
        throw std::runtime_error("no temporary file for the tool's output");

    std::vector<std::string> args{programName != nullptr ? programName : VELLICOR_SCAN_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // The array must end in a null pointer. Its entries point into args, which must not change
    // from here to the spawn.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (standardOutput != nullptr) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, standardOutput, O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, fileno(out.get()), STDOUT_FILENO);
    }
    posix_spawn_file_actions_adddup2(&actions, fileno(err.get()), STDERR_FILENO);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, VELLICOR_SCAN_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + args[0]);

    int wstatus = 0;
    rusage usage{};
    // A signal may interrupt the wait, which is then repeated. wait4 also gives the resource usage
    // of this one child.
    while (wait4(child, &wstatus, 0, &usage) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("lost the tool's process");
    }
    ToolRun run;
    // The exit code has a meaning only after a normal exit; a tool killed by a signal gives -1.
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.peakKilobytes = usage.ru_maxrss;
    run.out = contentsOf(out.get());
    run.err = contentsOf(err.get());
    return run;
}

}  // namespace vellicor::test
