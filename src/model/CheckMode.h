#pragma once
// How an outline shows its check marks. The outline's header stores the number
// ("CheckState"), so the values stay as they are.

#include <cstdint>

enum class CheckMode : int32_t {
    HideCheckboxes = 0,
    ShowCheckboxes = 1,
    HideCheckedItems = 2,  // checkboxes shown, checked items hidden
};
