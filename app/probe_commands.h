// SPDX-License-Identifier: MIT
// The probe's script commands: one small handler each, found by name.
//
// To add a command, append one entry to the table in probe_commands.cpp:
//     {"coins", 1, 1, [](ProbeRunner& r, const ProbeArgs& a, std::ostream&) {
//          r.game().coin_count = int(a.whole(1, 0, 2000000000));
//      }},
// The runner has already checked the number of arguments; every number is
// read through ProbeArgs, which names the bad word and ends the script.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

class ProbeRunner;

// A bad argument: the runner prints the message with the line and stops.
class ProbeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The words of one script line; word(0) is the command.
class ProbeArgs {
public:
    explicit ProbeArgs(std::vector<std::string> words) : words_(std::move(words)) {}

    std::size_t count() const { return words_.size() - 1; }  // arguments after the command
    const std::string& command() const { return words_[0]; }
    const std::string& word(std::size_t i) const { return words_.at(i); }
    bool has(std::size_t i) const { return i < words_.size(); }

    // Argument i as a finite real in [lo, hi] or a whole number in [lo, hi].
    double real(std::size_t i, double lo, double hi) const;
    double coordinate(std::size_t i) const;  // any finite real
    long long whole(std::size_t i, long long lo, long long hi) const;
    unsigned long long seed(std::size_t i) const;
    // An optional trailing word: false when absent, true when it is `word`.
    bool flag(std::size_t i, std::string_view word) const;
    // Argument i, which must be one of `choices`.
    const std::string& one_of(std::size_t i, std::span<const char* const> choices, const char* what) const;

    [[noreturn]] void fail(const std::string& message) const;

private:
    std::vector<std::string> words_;
};

struct ProbeCommand {
    const char* name;
    std::size_t min_args;
    std::size_t max_args;
    void (*run)(ProbeRunner& runner, const ProbeArgs& args, std::ostream& out);
};

std::span<const ProbeCommand> probe_commands();
const ProbeCommand* find_probe_command(std::string_view name);

}  // namespace kw
