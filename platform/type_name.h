#pragma once
// A class's own name for messages ("GameManager" for clutch::GameManager).
#include <string>
#include <typeinfo>

namespace clutch {

std::string shortTypeName(const std::type_info& type);

}  // namespace clutch
