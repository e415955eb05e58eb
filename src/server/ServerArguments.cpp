/*
 * Sorts a command line in one pass from left to right into plain words, flags and options with
 * values. Flags are recognised by the caller's list alone, so any other "--name" takes the next
 * word as its value.
 */
#include "server/ServerArguments.h"

#include <algorithm>
#include <stdexcept>

namespace server {

bool ServerArguments::flag(const std::string& name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

std::optional<std::string> ServerArguments::option(const std::string& name) const {
    const auto place = options.find(name);
    if (place == options.end()) return std::nullopt;
    return place->second;
}

ServerArguments parse_server_arguments(int argc, char** argv, const std::vector<std::string>& flag_names) {
    ServerArguments parsed;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!word.starts_with("--")) {
            parsed.words.push_back(word);
            continue;
        }
        const std::string name = word.substr(2);
        if (std::find(flag_names.begin(), flag_names.end(), name) != flag_names.end()) {
            parsed.flags.push_back(name);
            continue;
        }
        if (i + 1 >= argc) throw std::invalid_argument(word + " needs a value");
        // The value is taken as it stands, even if it begins with "--". A repeated option keeps
        // its last value: "--port 1 --port 2" gives 2.
        parsed.options[name] = argv[++i];
    }
    return parsed;
}

}  // namespace server
