/*
 * Builds, logs and throws the error for SingleInstance::In, keeping the log include out of the
 * template header.
 */
#include "platform/single_instance.h"

#include "platform/log.h"
#include "platform/type_name.h"

namespace clutch::single_instance_detail {

std::string typeName(const std::type_info& type) { return shortTypeName(type); }

void throwMissing(const std::type_info& type, const Scene& scene) {
    const std::string message = "scene \"" + scene.name() + "\" has no " + typeName(type);
    // Logged before the throw, so a caller that swallows the exception still leaves a trace.
    Log::write("ERROR: " + message);
    throw MissingInstance(message);
}

}  // namespace clutch::single_instance_detail
