#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {

/// A command line split into its words and its options: "--name value" options, and flags
/// (options that take no value, as the command names them).
struct ServerArguments {
    std::vector<std::string> words;  ///< the command and its positional words
    std::map<std::string, std::string> options;
    std::vector<std::string> flags;

    bool flag(const std::string& name) const;
    std::optional<std::string> option(const std::string& name) const;
};

/// Throws std::invalid_argument naming an option without its value.
ServerArguments parse_server_arguments(int argc, char** argv, const std::vector<std::string>& flag_names);

}  // namespace server
