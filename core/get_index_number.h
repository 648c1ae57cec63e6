#pragma once
// Marks which entry of a table a button belongs to (a skill store row's buy
// button carries its skill's index), so one handler serves every row.
#include <cstdint>

#include "platform/component.h"

namespace clutch {

class GetIndexNumber : public ComponentBase<GetIndexNumber> {
public:
    GetIndexNumber() = default;
    explicit GetIndexNumber(std::int32_t i) : index(i) {}
    std::int32_t index = 0;
};

}  // namespace clutch
