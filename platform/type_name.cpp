#include "platform/type_name.h"

#include <cctype>

namespace clutch {

// The last name of a class's mangled name ("N6clutch11GameManagerE" is
// GameManager), read here rather than through the C++ library's demangler,
// which would be a tenth of the browser's module. Anything else (a
// template) comes back as it is.
std::string shortTypeName(const std::type_info& type) {
    const std::string mangled = type.name();
    std::size_t at = !mangled.empty() && mangled[0] == 'N' ? 1 : 0;
    std::string last;
    while (at < mangled.size() && std::isdigit(static_cast<unsigned char>(mangled[at]))) {
        std::size_t length = 0;
        while (at < mangled.size() && std::isdigit(static_cast<unsigned char>(mangled[at])))
            length = length * 10 + static_cast<std::size_t>(mangled[at++] - '0');
        if (length == 0 || at + length > mangled.size()) return mangled;
        last = mangled.substr(at, length);
        at += length;
    }
    const bool whole = at == mangled.size() || (mangled[0] == 'N' && at + 1 == mangled.size() && mangled[at] == 'E');
    return whole && !last.empty() ? last : mangled;
}

}  // namespace clutch
