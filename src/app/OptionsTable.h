#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/CommandLine.h"

namespace app {

/// Which commands take an option; a flag given to any other is a usage error.
enum class OptionScope { Any, Game, Export, Out, Withdraw, Autoplay, StepErasures, PrefsImport, Enrol };

/// Reads an option's value into the options; false when the value is refused.
using ValueReader = bool (*)(const std::string& value, Options& options);

/// Where an option puts what it was given: a switch sets a bool, a value goes into a text or a
/// path, a reader checks and converts it, and --help and --version choose the command.
using OptionTarget =
    std::variant<bool Options::*, std::string Options::*, std::optional<std::filesystem::path> Options::*,
                 ValueReader, Options::Command>;

/// One option of the command line: how it is spelled, what it sets, and its line in the usage.
struct OptionRow {
    std::string_view name;           ///< "--seed"
    std::string_view alias = {};     ///< another spelling ("-h"), or empty
    std::string_view argument = {};  ///< the value's name in the usage ("N"); empty for a switch
    OptionTarget target;
    std::string_view refusal = {};  ///< the error when a reader refuses the value
    OptionScope scope = OptionScope::Any;
    bool required = false;  ///< its command needs it: shown in that command's synopsis
    std::string_view usage = {};
};

/// Which commands an option scope allows, and how its misplaced flags are reported.
struct ScopeRule {
    OptionScope scope;
    bool (*allows)(const Options& options);
    std::string_view owner;  ///< "... belong(s) to OWNER"
    std::string_view label;  ///< what the usage line of each of its options begins with
};

/// One command: the words that name it, its operand, what it checks, its line in the usage.
struct CommandRow {
    Options::Command command;
    std::vector<std::string_view> words = {};           ///< {"prefs", "import"}; empty for the game
    std::filesystem::path Options::*operand = nullptr;  ///< where its one operand goes
    std::string_view operand_name = {};                 ///< "FILE", or "< CODE" for standard input
    OptionScope scope = OptionScope::Any;               ///< whose required options it shows
    void (*check)(Options& options) = nullptr;          ///< what it needs beyond its words
    std::string_view needs = {};  ///< a shared option it needs, as its synopsis shows it ("--out FILE")
    std::string_view usage = {};
};

std::span<const OptionRow> option_rows();
std::span<const ScopeRule> scope_rules();
std::span<const CommandRow> command_rows();

/// A command's synopsis as the usage shows it: "oyunlab export --format csv|json|xlsx".
std::string synopsis(const CommandRow& command);

/// An option as the usage shows it: "--size WxH", "--help, -h".
std::string spelling(const OptionRow& option);

}  // namespace app
