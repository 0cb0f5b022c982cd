// quorvane-server: loopback emulator of the storage and authentication servers.
//
//   quorvane-server [--demo] [--config file.json] [--data dir] [--port N] [--auth-port N] [--host 127.0.0.1]
//                   [--tls [--cert file.pem --key file.pem]] [--control] [--quiet]
//
// Prints the port it listens on and runs until SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "server/DemoData.h"
#include "server/ObjectStore.h"
#include "server/Server.h"

namespace {

struct Arguments {
    bool demo = false;
    bool control = false;
    bool quiet = false;
    std::string configFile;
    qvserver::ServerOptions options;
};

// Answers 2, which main returns as the exit status for bad arguments or an unusable configuration;
// a failed listen gives 1 instead.
int usage(const char* message) {
    std::cerr << "quorvane-server: " << message << "\n"
              << "usage: quorvane-server [--demo] [--config file.json] [--data dir] [--port N] [--auth-port N]"
                 " [--host 127.0.0.1]"
                 " [--tls [--cert file.pem --key file.pem]] [--control] [--quiet]\n";
    return 2;
}

// Reads the words left to right; a repeated option overwrites its earlier value. False comes with
// error filled in, and arguments may then be half set.
bool parse(int argc, char** argv, Arguments& arguments, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // An option that takes a value but stands last matches none of the value branches and ends
        // in the final else as incomplete.
        const bool hasValue = i + 1 < argc;
        if (word == "--demo") {
            arguments.demo = true;
        } else if (word == "--control") {
            arguments.control = true;
        } else if (word == "--tls") {
            arguments.options.tls = true;
        } else if (word == "--cert" && hasValue) {
            arguments.options.certificateFile = argv[++i];
        } else if (word == "--key" && hasValue) {
            arguments.options.keyFile = argv[++i];
        } else if (word == "--quiet") {
            arguments.quiet = true;
        } else if (word == "--config" && hasValue) {
            arguments.configFile = argv[++i];
        } else if (word == "--data" && hasValue) {
            arguments.options.dataDir = argv[++i];
        } else if (word == "--host" && hasValue) {
            arguments.options.host = argv[++i];
        } else if ((word == "--port" || word == "--auth-port") && hasValue) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            // end must sit on the terminating zero, so 80x is refused; 70000 and numbers too large
            // for long, which strtol clamps, fail the range test.
            if (*end != '\0' || port < 0 || port > 65535) {
                error = word + " needs a number from 0 to 65535";
                return false;
            }
            (word == "--port" ? arguments.options.port : arguments.options.authPort) = static_cast<int>(port);
        } else {
            error = "unknown or incomplete argument " + word;
            return false;
        }
    }
    // The two emptiness tests differ exactly when one of the files was given without the other.
    if (arguments.options.certificateFile.empty() != arguments.options.keyFile.empty()) {
        error = "--cert and --key go together";
        return false;
    }
    if (!arguments.demo && arguments.configFile.empty()) {
        error = "give --demo or --config";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    std::string error;
    if (!parse(argc, argv, arguments, error)) return usage(error.c_str());
    // A configuration file wins over the built-in demo configuration; with both --demo and
    // --config the file is loaded, and the demo data below is still added.
    std::optional<qvserver::ServerConfig> config = arguments.configFile.empty()
                                                       ? qvserver::ServerConfig::demo()
                                                       : qvserver::ServerConfig::loadFile(arguments.configFile, error);
    if (!config) return usage(error.c_str());
    arguments.options.enableControl = arguments.control;
    // Declared before server, and so destroyed after it: the log callback keeps a reference to
    // this mutex, which must outlive server's use of it.
    std::mutex logMutex;
    if (!arguments.quiet) {
        arguments.options.log = [&logMutex](const std::string& line) {
            std::lock_guard lock(logMutex);
            std::cerr << line << std::endl;
        };
    }
    // Signals are taken by sigwait below, not by handlers.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before server exists because new threads inherit the mask. Otherwise SIGINT or
    // SIGTERM could reach a thread with the default action and end the process before stop runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    qvserver::Server server(*config, arguments.options);
    // Filled before start, so the first request already meets the demo content. The store goes
    // first, as the two later calls are handed it.
    if (arguments.demo) {
        qvserver::DemoData::populate(server.store(), server.config());
        qvserver::DemoData::addRecords(server.records(), server.store(), server.config());
        qvserver::DemoData::addLogEntries(server.activityLog(), server.store(), server.config());
    }
    const int port = server.start();
    // start answers the listening port, with 0 meaning failure.
    if (port == 0) {
        std::cerr << "quorvane-server: cannot listen on " << arguments.options.host << "\n";
        return 1;
    }
    const std::string scheme = arguments.options.tls ? "https://" : "http://";
    std::cout << "quorvane-server listening on " << scheme << arguments.options.host << ":" << port << std::endl;
    if (arguments.options.authPort >= 0) {
        std::cout << "authentication server on " << scheme << arguments.options.host << ":" << server.authPort()
                  << std::endl;
    }
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
