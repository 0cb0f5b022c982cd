#include "app/road/CommandLine.h"

#include <regex>

namespace qv::road {

const char* CommandLine::usage() {
    return "usage: quorvane --server URL [--script FILE] [--output FOLDER]\n"
           "  --server URL     the storage server, http://HOST:PORT or https://HOST:PORT\n"
           "  --script FILE    launch the application and drive it line by line (see README.md);\n"
           "                   without it, a tour of what the client does\n"
           "  --output FOLDER  where the drawn screens go; without it none are kept\n";
}

bool CommandLine::isServerAddress(const std::string& text) {
    static const std::regex address(R"(https?://([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?)");
    return std::regex_match(text, address);
}

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    CommandLine line;
    line.empty_ = argc <= 1;
    for (int i = 1; i < argc && line.problem_.empty(); ++i) {
        const std::string word = argv[i];
        std::string* value = word == "--server" ? &line.server_
                             : word == "--output" ? &line.output_
                             : word == "--script" ? &line.script_
                                                  : nullptr;
        if (!value) {
            line.problem_ = "unknown argument " + word;
        } else if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
            line.problem_ = word + " needs a value";
        } else {
            *value = argv[++i];
        }
    }
    if (!line.problem_.empty() || line.empty_) return line;
    if (line.server_.empty()) {
        line.problem_ = "no --server URL: name the storage server to talk to, e.g. --server http://127.0.0.1:8080";
    } else if (!isServerAddress(line.server_)) {
        line.problem_ = "--server " + line.server_ +
                        " is not a server address: give one like http://127.0.0.1:8080 or https://HOST:PORT";
    }
    return line;
}

}  // namespace qv::road
