/*
 * Turns the arguments into Options and builds the usage text, both from the same tables of
 * options, commands and scope rules. Parsing goes in three steps that build on each other: flags
 * with their values, then the remaining words as a command, then the rules on which flags belong
 * to which command. A problem is passed on as text in Options::error, not thrown.
 */
#include "app/CommandLine.h"

#include <algorithm>

#include "app/OptionsTable.h"

namespace app {

namespace {

// Joins several lambdas into one visitor, so that std::visit picks the handler by the type a row's
// target holds. A handler for the exact type wins over the generic auto one, which takes the rest.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// The browser build's compiler deduces no aggregate's template arguments by itself.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

const OptionRow* find_option(const std::string& argument) {
    // The test for an empty alias matters: without it an empty argument would match the first row
    // that has no alias.
    for (const auto& option : option_rows())
        if (argument == option.name || (!option.alias.empty() && argument == option.alias)) return &option;
    return nullptr;
}

void apply_switch(const OptionRow& option, Options& options) {
    std::visit(Overloaded{[&](bool Options::*flag) { options.*flag = true; },
                          [&](Options::Command command) { options.command = command; }, [](auto) {}},
               option.target);
}

void apply_value(const OptionRow& option, const std::string& value, Options& options) {
    std::visit(Overloaded{[&](std::string Options::*text) { options.*text = value; },
                          [&](std::optional<std::filesystem::path> Options::*path) { options.*path = value; },
                          [&](ValueReader read) {
                              // The reader only says yes or no; the words for a refused value come
                              // from the option's row.
                              if (!read(value, options)) options.error = option.refusal;
                          },
                          [](auto) {}},
               option.target);
}

// Whether the options hold something of this row: a flag set, a text not empty, a path given.
bool holds(const OptionRow& option, const Options& options) {
    // Judged by the value and not by what was typed: a text option given an empty value counts as
    // absent, and so does a row whose target is a command or a reader.
    return std::visit(Overloaded{[&](bool Options::*flag) { return options.*flag; },
                                 [&](std::string Options::*text) { return !(options.*text).empty(); },
                                 [&](std::optional<std::filesystem::path> Options::*path) {
                                     return (options.*path).has_value();
                                 },
                                 [](auto) { return false; }},
                      option.target);
}

// Reads the flags and their values; the rest are the command's words. Stops at the first error.
std::vector<std::string> read_flags(const std::vector<std::string>& arguments, Options& options) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        const OptionRow* option = find_option(argument);
        // An option with a value takes the next argument as it stands, even one that starts with a
        // dash. With --data-dir x export, x is consumed with the flag and only export is left as a
        // word.
        if (!option && !argument.empty() && argument[0] == '-')
            options.error = "unknown option " + argument;
        else if (!option)
            words.push_back(argument);
        else if (option->argument.empty())
            apply_switch(*option, options);
        else if (i + 1 < arguments.size())
            apply_value(*option, arguments[++i], options);
        else
            options.error = std::string(option->name) + " needs a value";
    }
    return words;
}

bool names(const CommandRow& command, const std::vector<std::string>& words) {
    const std::size_t operands = command.operand ? 1 : 0;
    // The sizes are compared first, which keeps std::equal from reading past the end of words. A
    // command of two words with an operand, such as prefs import FILE, needs exactly three.
    return words.size() == command.words.size() + operands &&
           std::equal(command.words.begin(), command.words.end(), words.begin());
}

// No words: the game, or what --help or --version chose. A command's flag there means the
// command was left out, which the scope rules tell.
void read_command(const std::vector<std::string>& words, Options& options) {
    if (words.empty()) return;
    for (const auto& command : command_rows()) {
        if (command.words.empty() || !names(command, words)) continue;
        options.command = command.command;
        // names() has counted exactly one word beyond the command's own, so the last one is the
        // operand. The row's check runs after this and sees the operand and the flags in place.
        if (command.operand) options.*command.operand = words.back();
        if (command.check) command.check(options);
        return;
    }
    // A known command with too few or too many words ends here too, and just its first word is
    // named.
    options.error = "unknown command: " + words[0];
}

// Names every flag of the scope, not just the one given. Three flags come out as "a, b and c
// belong to" and the owner.
std::string misplaced(const ScopeRule& rule) {
    std::vector<std::string_view> flags;
    for (const auto& option : option_rows())
        if (option.scope == rule.scope) flags.push_back(option.name);
    std::string text;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (i > 0) text += i + 1 == flags.size() ? " and " : ", ";
        text += flags[i];
    }
    return text + (flags.size() == 1 ? " belongs to " : " belong to ") + std::string(rule.owner);
}

void check_scopes(Options& options) {
    for (const auto& rule : scope_rules()) {
        const bool given = std::any_of(option_rows().begin(), option_rows().end(), [&](const OptionRow& o) {
            return o.scope == rule.scope && holds(o, options);
        });
        // Needs the command to be settled, so it runs after read_command(). When several rules are
        // broken, the message of the last one stays.
        if (given && !rule.allows(options)) options.error = misplaced(rule);
    }
}

// Two columns: the left text, then the right one wrapped to the line's width under its column.
void add_line(std::string& text, std::string left, std::string_view right, std::size_t column) {
    constexpr std::size_t kWidth = 100;
    // Keeps at least two spaces between the columns: with column 28, a left text of 26 characters
    // shares its line and one of 27 gets a line of its own.
    if (left.size() + 2 > column) {
        text += left + "\n";
        left.clear();
    }
    left.resize(column, ' ');
    std::string line = left;
    std::size_t start = 0;
    while (start < right.size()) {
        std::size_t end = right.find(' ', start);
        if (end == std::string_view::npos) end = right.size();
        const auto word = right.substr(start, end - start);
        // A line longer than the column already holds a word. At 95 characters a word of four
        // still fits (95 + 1 + 4 = 100) and one of five wraps; a word too long for any line is not
        // split.
        if (line.size() > column && line.size() + 1 + word.size() > kWidth) {
            text += line + "\n";
            line = std::string(column, ' ');
        } else if (line.size() > column) {
            line += ' ';
        }
        line += word;
        start = end + 1;
    }
    text += line + "\n";
}

std::string_view scope_label(OptionScope scope) {
    for (const auto& rule : scope_rules())
        if (rule.scope == scope) return rule.label;
    return {};
}

}  // namespace

Options parse_command_line(const std::vector<std::string>& arguments) {
    Options options;
    const std::vector<std::string> words = read_flags(arguments, options);
    // After an error the later arguments were not read, so the words may be incomplete and are not
    // judged as a command.
    if (!options.error.empty()) return options;
    read_command(words, options);
    check_scopes(options);
    return options;
}

std::string usage() {
    std::string text;
    bool first = true;
    for (const auto& command : command_rows()) {
        // Both prefixes are seven characters wide, so the commands line up under the first one.
        add_line(text, (first ? "usage: " : "       ") + synopsis(command), command.usage, 48);
        first = false;
    }
    text += "options (every command takes them, unless one is named):\n";
    for (const auto& option : option_rows())
        add_line(text, "  " + spelling(option),
                 std::string(scope_label(option.scope)) + std::string(option.usage), 28);
    return text;
}

}  // namespace app
