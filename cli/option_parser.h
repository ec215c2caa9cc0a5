// A command line read into its options and arguments, by the rules the tool has always followed:
// --name and --name=value; single letters after one dash, several at once (-hv); the value of an
// option in the next argument when it does not follow '=', even one that starts with a dash; "--"
// ends the options and "-" alone is an argument. An option of several names answers to any of
// them, after one dash or two. Plain values and pure functions; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/platform/argument_text.h"

namespace vellicor {

struct OptionDefinition {
    std::vector<std::u16string_view> names;  // "h", "help": one dash or two before any of them
    bool takesValue = false;
    std::u16string_view defaultValue;  // for value() when the option is not given
};

struct OptionParse;

class ParsedOptions {
  public:
    [[nodiscard]] bool isSet(std::u16string_view name) const;
    // The last value given to the option, else its default.
    [[nodiscard]] ArgumentText value(std::u16string_view name) const;
    [[nodiscard]] std::optional<ArgumentText> valueIfSet(std::u16string_view name) const {
        return isSet(name) ? std::optional(value(name)) : std::nullopt;
    }
    // The arguments that are not options, with the bytes the system passed.
    [[nodiscard]] const std::vector<std::string>& arguments() const { return arguments_; }

  private:
    friend struct OptionReader;
    friend OptionParse parseOptions(std::span<const OptionDefinition>,
                                    const std::vector<std::string>&);
    [[nodiscard]] const OptionDefinition* find(std::u16string_view name) const;

    std::span<const OptionDefinition> definitions_;
    std::vector<std::vector<ArgumentText>> values_;  // per option, in the order given
    std::vector<bool> set_;                          // per option
    std::vector<std::string> arguments_;
};

struct OptionParse {
    std::optional<ParsedOptions> options;  // none when the command line is wrong
    std::string error;                     // then what is wrong, a sentence
};

// argv: the command line as the system passed it, the program first. definitions must outlive the
// result.
OptionParse parseOptions(std::span<const OptionDefinition> definitions,
                         const std::vector<std::string>& argv);

}  // namespace vellicor
