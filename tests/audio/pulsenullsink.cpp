/*
 * Runs a private PulseAudio server with a null sink and records what is played into it, so that a
 * test can examine the sound as samples. PulseNullSink makes a temporary folder, starts the server
 * with its socket there and waits until the socket accepts connections. MonitorRecording then
 * starts parec on the sink's monitor, which writes raw samples to a file in the same folder, and
 * samples() decodes that file. The sink has to outlive its recordings' use, because its destructor
 * stops the server and deletes the folder.
 */
#include "pulsenullsink.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace audiotest {

namespace {

// Used both to create the sink and to name its monitor, which PulseAudio calls by the sink's name
// with ".monitor" added; the two have to agree.
constexpr const char* kSinkName = "codarvine";

// Walks PATH entry by entry: "/usr/bin:/bin" is cut at position 8 into "/usr/bin" and the rest
// "/bin", and the last entry leaves an empty rest, which ends the loop. Empty entries are passed
// over.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    }
    return false;
}

// The test's environment with `changes` ("NAME=value") in place of the variables of those names.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // The "=" stays part of the name, so that a change of "HOME=" does not also remove a
        // variable such as "HOMEPAGE=".
        const std::string name = variable.substr(0, variable.find('=') + 1);
        bool replaced = false;
        for (const std::string& change : changes) {
            replaced = replaced || change.starts_with(name);
        }
        if (!replaced) {
            result.push_back(variable);
        }
    }
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

// Starts `argv` with its standard output and error going to files; -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, const std::string& out,
            const std::string& err) {
    // The pointers borrow the characters of `argv` and `environment`, which outlive the call; the
    // casts are there because posix_spawnp takes pointers to non-const char.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& variable : environment) {
        env.push_back(const_cast<char*>(variable.c_str()));
    }
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Appending lets several recordings share one parec.log, while the output file above starts
    // empty each time.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// waitpid with WNOHANG gives 0 while the child runs. Once it has ended, the first call reaps it
// and later calls fail with -1, so the answer stays false.
bool Running(pid_t pid) {
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

// Waiting after the signal reaps the child and makes sure that it no longer uses its files when
// the caller goes on.
void Stop(pid_t pid, int signal) {
    if (pid > 0) {
        kill(pid, signal);
        waitpid(pid, nullptr, 0);
    }
}

} // namespace

// The condition is tested before the deadline, so one that already holds returns true without any
// wait. The poll without descriptors is a sleep of 20 ms between tries.
bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        poll(nullptr, 0, 20);
    }
    return true;
}

namespace {

bool Accepts(const std::string& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied, so the zeroed structure keeps its terminating null.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // A successful connect is proof enough that the server listens; nothing is sent, and the
    // connection is closed at once.
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// `missing` must point to a string. It receives the first program not found, in the order of the
// list, and is left untouched when all are there.
bool AudioToolsInstalled(std::string* missing) {
    for (const char* program : {"pulseaudio", "parec", "sox"}) {
        if (!OnPath(program)) {
            *missing = program;
            return false;
        }
    }
    return true;
}

PulseNullSink::PulseNullSink() {
    // mkdtemp writes the unique name over the X's, so this has to be a writable array. On failure
    // m_folder stays empty, which the destructor checks before it deletes anything.
    char folder[] = "/tmp/codarvine-pulse-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return;
    }
    m_folder = folder;
    mkdir((m_folder + "/home").c_str(), 0700);
    mkdir((m_folder + "/runtime").c_str(), 0700);
    m_socket = m_folder + "/native";
    // A server of its own: no configuration of the machine's or the user's, no session bus, never idle-exiting.
    const std::vector<std::string> argv{
        "pulseaudio",
        "-n",
        "--daemonize=no",
        "--system=no",
        "--use-pid-file=no",
        "--exit-idle-time=-1",
        "--realtime=no",
        "--high-priority=no",
        "--log-target=stderr",
        "--log-level=error",
        "-L",
        // Without rewinds: a sink that rewinds to start a new stream sooner plays it whole, but its monitor has
        // already passed on the silence it rewrites, and would lose the first milliseconds of every tone.
        std::string("module-null-sink sink_name=") + kSinkName + " rate=" + std::to_string(kSinkRate) +
            " channels=1 format=s16le norewinds=1",
        "-L",
        "module-native-protocol-unix auth-anonymous=1 socket=" + m_socket,
    };
    const std::vector<std::string> environment =
        EnvironmentWith({"HOME=" + m_folder + "/home", "XDG_RUNTIME_DIR=" + m_folder + "/runtime",
                         "XDG_CONFIG_HOME=" + m_folder + "/home/.config", "PULSE_SERVER=",
                         // No session bus: a desktop's own sound server there must not meet this one.
                         "DBUS_SESSION_BUS_ADDRESS=unix:path=" + m_folder + "/no-bus"});
    m_pid = Spawn(argv, environment, "/dev/null", m_folder + "/pulseaudio.log");
    // The wait also ends when the server dies, so a failed start does not cost the full 30 s; the
    // last Running() tells that case from a server that is ready.
    m_ready = m_pid > 0 && WaitUntil([this] { return !Running(m_pid) || Accepts(m_socket); }) && Running(m_pid);
}

PulseNullSink::~PulseNullSink() {
    Stop(m_pid, SIGTERM);
    if (!m_folder.empty()) {
        // The error_code overload reports a failed removal without throwing, as an exception must
        // not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::string PulseNullSink::log() const {
    return ReadFile(m_folder + "/pulseaudio.log");
}

MonitorRecording::MonitorRecording(const PulseNullSink& sink) {
    // Counts over all sinks of the process, so that recordings get files of their own:
    // monitor-1.raw, then monitor-2.raw.
    static int count = 0;
    m_file = sink.folder() + "/monitor-" + std::to_string(++count) + ".raw";
    // Format, rate and channel count equal those the sink was created with, so the samples need no
    // conversion on their way to the file.
    const std::vector<std::string> argv{"parec",
                                        "--server=" + sink.address(),
                                        std::string("--device=") + kSinkName + ".monitor",
                                        "--raw",
                                        "--format=s16le",
                                        "--rate=" + std::to_string(kSinkRate),
                                        "--channels=1",
                                        "--latency-msec=10"};
    m_pid = Spawn(argv, EnvironmentWith({}), m_file, sink.folder() + "/parec.log");
}

MonitorRecording::~MonitorRecording() {
    Stop(m_pid, SIGINT);
}

bool MonitorRecording::waitStarted() {
    // The null sink plays silence all the time, so samples flow as soon as the recording stream is connected.
    return WaitUntil([this] {
               // The size of parec's output file shows that sound arrives. An ended parec stops
               // the wait as well, and the Running() after it turns that into false.
               struct stat info {};
               return !Running(m_pid) || (stat(m_file.c_str(), &info) == 0 && info.st_size > 0);
           }) &&
           Running(m_pid);
}

std::vector<std::int16_t> MonitorRecording::samples() const {
    const std::string bytes = ReadFile(m_file);
    // Halving the size drops an odd last byte, as when the file is read while parec is still
    // writing.
    std::vector<std::int16_t> result(bytes.size() / 2);
    for (std::size_t i = 0; i < result.size(); ++i) {
        // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended into the
        // other half. The low byte comes first: 0x34, 0x12 give 0x1234, which is 4660, and 0xFF,
        // 0xFF give -1.
        const auto low = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto high = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        result[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    }
    return result;
}

} // namespace audiotest
