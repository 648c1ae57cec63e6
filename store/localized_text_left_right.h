#pragma once
// Two translation terms that sit either side of a value in a store item's
// description ("Coins fall on every 4th tap for" 12.50 seconds "per fire").
#include <string>

#include "platform/component.h"

namespace clutch {

class LocalizedTextLeftRight : public ComponentBase<LocalizedTextLeftRight> {
public:
    std::string localizedTextKeyLeft;
    std::string localizedTextKeyRight;
};

}  // namespace clutch
