#include "platform/single_instance.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/log.h"

namespace clutch::single_instance_detail {

std::string typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    std::string name = status == 0 && readable ? readable.get() : type.name();
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

void throwMissing(const std::type_info& type, const Scene& scene) {
    const std::string message = "scene \"" + scene.name() + "\" has no " + typeName(type);
    Log::write("ERROR: " + message);
    throw MissingInstance(message);
}

}  // namespace clutch::single_instance_detail
