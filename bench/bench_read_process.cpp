// Whole processes over one paced line: `ql41 read` against the least client
// that reads the same configuration (ql41_min_client), both talking to
// `ql41sim --line-rate 9600` (telemetry radio), next to the time the bytes
// themselves take on a 9600 bit/s 8N1 line.
//
// The client's traffic is identity, open, 256 read-8 round trips and a
// close. ql41 read sends the same and, before the transfer, reads the bytes
// at addresses 20, 50, 40 and 78 (four read-byte round trips of 7 + 7
// bytes), which the read sequence needs; that line time is taken off its
// figure for the adjusted ratio. The close goes out without a reply and
// nobody waits for it, so it is not counted as line time.
//
// Run: build/bench/bench_read_process [RUNS] [--sim PATH]
// RUNS of each (default 5, about 11 s per pair); --sim runs another build of
// the simulator, to compare its pacing with this one's.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLineRate = 9600;
constexpr double kByteSeconds = 10.0 / kLineRate; // start, 8 data, stop
constexpr long kReadByteExtra = 4 * (7 + 7);      // ql41's four read-byte round trips

struct Child {
    pid_t pid = -1;
    int out = -1; // its standard output, when captured
};

// Starts argv[0] with the given extra environment; stdout to a pipe when
// captureOut, stderr to errFile (or /dev/null).
Child Spawn(const std::vector<std::string>& args, bool captureOut, const std::string& errFile,
            const std::vector<std::string>& extraEnv = {})
{
    Child child;
    int pipeFds[2] = {-1, -1};
    if (captureOut && pipe2(pipeFds, O_CLOEXEC) != 0)
        return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (captureOut)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.empty() ? "/dev/null" : errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The first of two entries with one name is the one that counts: leave
    // out those the extra environment replaces.
    std::vector<std::string> envText = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                          [&](const std::string& x) { return x.rfind(name, 0) == 0; });
        if (!replaced)
            envText.push_back(entry);
    }
    std::vector<char*> envp;
    for (const std::string& e : envText)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const int rc = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (captureOut) {
        ::close(pipeFds[1]);
        child.out = pipeFds[0];
    }
    if (rc != 0) {
        child.pid = -1;
        if (child.out >= 0)
            ::close(child.out);
        child.out = -1;
    }
    return child;
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    return text;
}

std::string FirstLine(int fd)
{
    std::string line;
    char c;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1 && c != '\n')
            line += c;
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    return line;
}

bool Succeeded(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadText(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Best(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

void PrintRuns(const char* name, const std::vector<double>& runs)
{
    std::printf("%-8s", name);
    for (double s : runs)
        std::printf(" %.3f", s);
    std::printf("  best %.3f  median %.3f s\n", Best(runs), Median(runs));
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    std::string simulator = QL41SIM_EXECUTABLE;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sim" && i + 1 < argc) {
            simulator = argv[++i];
        } else if (std::atoi(arg.c_str()) > 0) {
            runs = std::atoi(arg.c_str());
        } else {
            std::fputs("Usage: bench_read_process [RUNS] [--sim PATH]\n", stderr);
            return 2;
        }
    }

    char home[] = "/tmp/ql41bench-XXXXXX";
    if (!mkdtemp(home)) {
        std::perror("bench_read_process: mkdtemp");
        return 1;
    }
    const std::string dir = home;
    // ql41 runs with its settings and backups in this folder, not the user's.
    const std::vector<std::string> privateEnv = {"HOME=" + dir, "XDG_CONFIG_HOME=" + dir + "/config",
                                                 "XDG_DATA_HOME=" + dir + "/data",
                                                 "XDG_RUNTIME_DIR=" + dir + "/run"};
    ::mkdir((dir + "/run").c_str(), 0700);

    Child sim = Spawn({simulator, "--family", "telemetry", "--line-rate", std::to_string(kLineRate)},
                      true, dir + "/sim.err");
    if (sim.pid < 0) {
        std::fputs("bench_read_process: cannot start ql41sim\n", stderr);
        return 1;
    }
    const std::string device = FirstLine(sim.out);
    if (device.empty()) {
        std::fprintf(stderr, "bench_read_process: ql41sim gave no terminal\n%s", ReadText(dir + "/sim.err").c_str());
        ::kill(sim.pid, SIGTERM);
        Succeeded(sim.pid);
        return 1;
    }

    std::vector<double> client, program;
    long roundTripBytes = -1;
    bool ok = true;
    for (int i = 0; i < runs && ok; ++i) {
        // Taken in turns, so a disturbance from outside falls on both alike.
        auto start = Clock::now();
        Child c = Spawn({QL41_MIN_CLIENT_EXECUTABLE, device}, true, dir + "/client.err");
        const std::string report = c.pid >= 0 ? ReadAll(c.out) : std::string();
        if (c.out >= 0)
            ::close(c.out);
        if (c.pid < 0 || !Succeeded(c.pid)) {
            std::fprintf(stderr, "bench_read_process: the client failed\n%s", ReadText(dir + "/client.err").c_str());
            ok = false;
            break;
        }
        client.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        long bytes = -1;
        if (std::sscanf(report.c_str(), "round trip bytes %ld", &bytes) != 1
            || (roundTripBytes >= 0 && bytes != roundTripBytes)) {
            std::fprintf(stderr, "bench_read_process: unexpected client report: %s\n", report.c_str());
            ok = false;
            break;
        }
        roundTripBytes = bytes;

        const std::string output = dir + "/read.mem";
        ::unlink(output.c_str());
        start = Clock::now();
        Child q = Spawn({QL41_EXECUTABLE, "--device", device, "read", "-o", output}, false, dir + "/ql41.err",
                        privateEnv);
        if (q.pid < 0 || !Succeeded(q.pid)) {
            std::fprintf(stderr, "bench_read_process: ql41 read failed\n%s", ReadText(dir + "/ql41.err").c_str());
            ok = false;
            break;
        }
        program.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (ReadText(output).size() != 2048) {
            std::fputs("bench_read_process: ql41 read wrote no 2048-byte file\n", stderr);
            ok = false;
        }
    }

    ::kill(sim.pid, SIGTERM);
    Succeeded(sim.pid);
    ::close(sim.out);
    if (!ok) {
        std::fprintf(stderr, "(the programs' files are kept in %s)\n", dir.c_str());
        return 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);

    const double clientLine = static_cast<double>(roundTripBytes) * kByteSeconds;
    const long extraBytes = kReadByteExtra;
    const double extraLine = static_cast<double>(extraBytes) * kByteSeconds;
    const double programLine = clientLine + extraLine;
    std::printf("simulator: %s\n", simulator.c_str());
    std::printf("line time at %d bit/s 8N1: client %ld bytes = %.4f s; ql41 read %ld + %ld (read bytes) = %ld "
                "bytes = %.4f s\n",
                kLineRate, roundTripBytes, clientLine, roundTripBytes, kReadByteExtra, roundTripBytes + extraBytes,
                programLine);
    PrintRuns("client", client);
    PrintRuns("ql41", program);
    const double cb = Best(client), cm = Median(client), pb = Best(program), pm = Median(program);
    std::printf("client / line time          best %.4f  median %.4f\n", cb / clientLine, cm / clientLine);
    std::printf("ql41 / its line time        best %.4f  median %.4f\n", pb / programLine, pm / programLine);
    std::printf("ql41 / client, raw         best %.4f  median %.4f\n", pb / cb, pm / cm);
    std::printf("ql41 / client, adjusted    best %.4f  median %.4f   (ql41 less %.4f s of read-byte line time)\n",
                (pb - extraLine) / cb, (pm - extraLine) / cm, extraLine);
    return 0;
}
