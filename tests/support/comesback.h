#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace testsupport {

// Runs `work` on a thread of its own and says whether it came back within
// 30 s: work held in open() by a pipe would otherwise hold the whole test. A
// thread that does not come back is left behind; the test has failed by then.
inline bool comesBack(std::function<void()> work)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([work = std::move(work), done] {
        work();
        done->set_value();
    }).detach();
    return finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

} // namespace testsupport
