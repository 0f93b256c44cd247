/*
 * Splits arguments into options and operands against a table of option specs, and prints that
 * table as help. ParseCommandLine goes once from left to right, finds the specs through FindLong
 * and FindShort, and stops at the first mistake. What was parsed before a mistake stays in the
 * result. Parsed options point into the table, so it must outlive them.
 */
#include "CommandLine.h"

#include <algorithm>
#include <string_view>

namespace {

const OptionSpec* FindLong(std::span<const OptionSpec> specs, std::string_view name)
{
    for (const OptionSpec& spec : specs) {
        if (name == spec.longName)
            return &spec;
    }
    return nullptr;
}

const OptionSpec* FindShort(std::span<const OptionSpec> specs, char name)
{
    for (const OptionSpec& spec : specs) {
        // A spec without a short name holds '\0' and must not take part in the comparison.
        if (spec.shortName != '\0' && spec.shortName == name)
            return &spec;
    }
    return nullptr;
}

// Four spaces stand in for a missing "-c, ", so the long names line up in the help text.
std::string OptionLabel(const OptionSpec& spec)
{
    std::string label = spec.shortName != '\0' ? std::string("-") + spec.shortName + ", " : "    ";
    label += "--";
    label += spec.longName;
    if (spec.valueName != nullptr) {
        label += ' ';
        label += spec.valueName;
    }
    return label;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, std::span<const OptionSpec> specs, ParsedLine& parsed, std::string& error)
{
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An empty argument and a lone "-" are operands too, as is everything after "--", even
        // when it looks like an option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg[1] == '-') {
            const size_t equals = arg.find('=');
            // For "--jobs=2" the "=" is at index 6, so the name is the 4 characters from index 2:
            // "jobs".
            const std::string_view name = arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
            const OptionSpec* spec = FindLong(specs, name);
            const std::string shown = "--" + std::string(name);
            if (spec == nullptr) {
                error = "unknown option '" + shown + "'";
                return false;
            }
            if (spec->valueName == nullptr) {
                if (equals != std::string_view::npos) {
                    error = "option '" + shown + "' takes no value";
                    return false;
                }
                parsed.options.push_back({spec, {}});
            } else if (equals != std::string_view::npos) {
                // "--jobs=" is accepted and gives an empty value; whether that makes sense is left
                // to the caller.
                parsed.options.push_back({spec, std::string(arg.substr(equals + 1))});
            } else if (i + 1 < argc) {
                // The next argument is taken whatever it looks like, even "--" or another option.
                // Advancing i keeps it from being read again.
                parsed.options.push_back({spec, argv[++i]});
            } else {
                error = "option '" + shown + "' needs a value (" + spec->valueName + ")";
                return false;
            }
            continue;
        }
        // One or more short options; the first that takes a value takes the
        // rest of the argument, or the next argument.
        for (size_t at = 1; at < arg.size(); ++at) {
            // In "-vj2", with v a flag and j taking a value, v is stored first, then j with "2".
            const OptionSpec* spec = FindShort(specs, arg[at]);
            const std::string shown = std::string("-") + arg[at];
            if (spec == nullptr) {
                error = "unknown option '" + shown + "'";
                return false;
            }
            if (spec->valueName == nullptr) {
                parsed.options.push_back({spec, {}});
                continue;
            }
            if (at + 1 < arg.size()) {
                parsed.options.push_back({spec, std::string(arg.substr(at + 1))});
            } else if (i + 1 < argc) {
                parsed.options.push_back({spec, argv[++i]});
            } else {
                error = "option '" + shown + "' needs a value (" + spec->valueName + ")";
                return false;
            }
            // The value has used up the rest of the argument, so its characters must not be read
            // as further options.
            break;
        }
    }
    return true;
}

void PrintOptions(std::FILE* to, std::span<const OptionSpec> specs)
{
    // The widest label is needed before the first line can be printed, hence two passes over the
    // specs.
    size_t width = 0;
    for (const OptionSpec& spec : specs)
        width = std::max(width, OptionLabel(spec).size());
    for (const OptionSpec& spec : specs) {
        const std::string label = OptionLabel(spec);
        std::fprintf(to, "  %-*s  %s\n", static_cast<int>(width), label.c_str(), spec.help);
    }
}
