#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

// Runs work that may take long (reading a big list, say) on a thread of its
// own, while the window's thread keeps repainting under a busy cursor; mouse
// and keys wait until it is done, so nothing starts twice. Returns what work
// returns and rethrows what it throws. work must not touch widgets.
void RunBusyVoid(const std::function<void()> &work);

template <typename Work>
auto RunBusy(Work &&work) -> std::invoke_result_t<Work>
{
    using Result = std::invoke_result_t<Work>;
    if constexpr (std::is_void_v<Result>) {
        RunBusyVoid(std::forward<Work>(work));
    } else {
        std::optional<Result> result;
        RunBusyVoid([&] { result.emplace(work()); });
        return std::move(*result);
    }
}
