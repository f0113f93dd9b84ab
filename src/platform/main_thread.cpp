// Work that belongs to the main thread: the window, the renderer and its
// textures, the on-screen message and the video settings are used by the
// frame without the global lock, so a game thread that asks for a change
// (an options row, a message) leaves it here and the main thread applies it
// at the start of its next frame.

#include <SDL.h>

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/host_internal.h"
#include "platform/platform.h"
#include "vm/host.h"
#include "vm/vm.h"

namespace zr {

namespace {

struct Task {
    VM* vm;
    std::function<void()> run;
};

std::mutex s_tasksMutex;
std::deque<Task> s_tasks;
uint64_t s_mainThread = 0;  // 0 while no host runs

}  // namespace

void Platform::setMainThread(bool running) { s_mainThread = running ? host::threadId() : 0; }

bool Platform::onMainThread() { return s_mainThread == 0 || host::threadId() == s_mainThread; }

void Platform::runOnMainThread(VM* vm, std::function<void()> task) {
    if (onMainThread()) {
        task();
        return;
    }
    std::lock_guard<std::mutex> lock(s_tasksMutex);
    s_tasks.push_back({vm, std::move(task)});
}

void Platform::runMainThreadTasks() {
    for (;;) {
        Task t;
        {
            std::lock_guard<std::mutex> lock(s_tasksMutex);
            if (s_tasks.empty()) return;
            t = std::move(s_tasks.front());
            s_tasks.pop_front();
        }
        if (t.vm) {
            GilScope lock(*t.vm);
            t.run();
        } else {
            t.run();
        }
    }
}

void Platform::dropMainThreadTasks() {
    std::lock_guard<std::mutex> lock(s_tasksMutex);
    s_tasks.clear();
}

}  // namespace zr
