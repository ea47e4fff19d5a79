#pragma once

#include "foundation/HException.h"

#include <functional>
#include <type_traits>
#include <utility>

// The message of the exception of type E that `action` throws, or "no failure".
template <typename E = HException>
auto failureOf(const std::function<void()> &action) -> std::decay_t<decltype(std::declval<const E &>().message())>
{
    try {
        action();
    } catch (const E &e) {
        return e.message();
    }
    return "no failure";
}
