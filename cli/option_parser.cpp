#include "option_parser.h"

#include <algorithm>

namespace vellicor {

const OptionDefinition* ParsedOptions::find(std::u16string_view name) const {
    for (const OptionDefinition& option : definitions_) {
        if (std::find(option.names.begin(), option.names.end(), name) != option.names.end())
            return &option;
    }
    return nullptr;
}

bool ParsedOptions::isSet(std::u16string_view name) const {
    const OptionDefinition* option = find(name);
    return option != nullptr && set_[static_cast<std::size_t>(option - definitions_.data())];
}

ArgumentText ParsedOptions::value(std::u16string_view name) const {
    const OptionDefinition* option = find(name);
    if (option == nullptr)
        return {};
    const auto& given = values_[static_cast<std::size_t>(option - definitions_.data())];
    return given.empty() ? ArgumentText(option->defaultValue) : given.back();
}

// One pass over the arguments. A wrong argument does not stop it: an unknown option is told
// before any other fault, else the last fault found.
struct OptionReader {
    ParsedOptions& options;
    const std::vector<ArgumentText>& texts;
    std::size_t at = 1;                 // the argument being read
    std::vector<ArgumentText> unknown;  // the names not known, in order
    std::string fault;                  // the last other fault

    // The option's index for a name found, or nothing and the name kept as unknown.
    std::optional<std::size_t> found(std::u16string_view name) {
        const OptionDefinition* option = options.find(name);
        if (option == nullptr) {
            unknown.emplace_back(name);
            return std::nullopt;
        }
        const auto index = static_cast<std::size_t>(option - options.definitions_.data());
        options.set_[index] = true;
        return index;
    }

    // The value of option index, after '=' in argument or else the next argument; false when a
    // value is missing or given to an option without one.
    bool readValue(std::size_t index, const ArgumentText& argument) {
        const std::size_t assign = argument.find(u'=');
        if (options.definitions_[index].takesValue) {
            if (assign != ArgumentText::npos) {
                options.values_[index].push_back(argument.substr(assign + 1));
                return true;
            }
            if (++at == texts.size()) {
                fault = "Missing value after '" + utf8Of(argument) + "'.";
                return false;
            }
            options.values_[index].push_back(texts[at]);
            return true;
        }
        if (assign != ArgumentText::npos) {
            fault = "Unexpected value after '" + utf8Of(argument.substr(0, assign)) + "'.";
            return false;
        }
        return true;
    }

    // After one dash: each unit an option's name until one takes a value (the rest of the
    // argument, after an optional '=', or the next argument).
    void readLetters(const ArgumentText& argument) {
        std::optional<std::size_t> last;
        bool valueFound = false;
        for (std::size_t pos = 1; pos < argument.size(); ++pos) {
            last = found(argument.substr(pos, 1));
            if (!last)
                continue;
            const bool nextIsAssign = pos + 1 < argument.size() && argument[pos + 1] == u'=';
            if (options.definitions_[*last].takesValue) {
                if (pos + 1 < argument.size()) {
                    options.values_[*last].push_back(argument.substr(pos + (nextIsAssign ? 2 : 1)));
                    valueFound = true;
                }
                break;
            }
            if (nextIsAssign)
                break;
        }
        if (last && !valueFound)
            readValue(*last, argument);
    }

    void read(const std::vector<std::string>& argv) {
        bool onlyArguments = false;
        for (; at < texts.size(); ++at) {
            const ArgumentText& argument = texts[at];
            if (onlyArguments) {
                options.arguments_.push_back(argv[at]);
            } else if (argument.starts_with(u"--")) {
                if (argument.size() == 2) {
                    onlyArguments = true;
                    continue;
                }
                const std::u16string_view name =
                    std::u16string_view(argument).substr(2, argument.find(u'=', 2) - 2);
                if (const auto index = found(name))
                    readValue(*index, argument);
            } else if (argument.starts_with(u'-') && argument.size() > 1) {
                readLetters(argument);
            } else {
                options.arguments_.push_back(argv[at]);
            }
        }
    }
};

OptionParse parseOptions(std::span<const OptionDefinition> definitions,
                         const std::vector<std::string>& argv) {
    std::vector<ArgumentText> texts;
    texts.reserve(argv.size());
    for (const std::string& argument : argv)
        texts.push_back(decodeArgument(argument));
    ParsedOptions options;
    options.definitions_ = definitions;
    options.values_.resize(definitions.size());
    options.set_.resize(definitions.size());
    OptionReader reader{options, texts, 1, {}, {}};
    reader.read(argv);
    OptionParse parse;
    if (!reader.unknown.empty()) {
        parse.error = "Unknown option '" + shortenedArgument(reader.unknown.front()) + "'.";
    } else if (!reader.fault.empty()) {
        parse.error = reader.fault;
    } else {
        parse.options = std::move(options);
    }
    return parse;
}

}  // namespace vellicor
