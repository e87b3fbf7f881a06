#pragma once
// A minimal pull generator over C++20 coroutines: the producer writes `co_yield value;`
// (an lvalue), the consumer calls Next() and reads Value() until Next() returns false.
// An exception thrown by the producer comes out of Next().
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace rpt {

template <class T>
class Generator {
public:
    struct promise_type {
        T* current = nullptr;
        std::exception_ptr error;
        Generator get_return_object() { return Generator(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(T& v) noexcept {
            current = std::addressof(v);
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Generator() = default;
    Generator(Generator&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Generator& operator=(Generator&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    ~Generator() { reset(); }

    // Runs the producer to its next value; false when it has finished.
    bool Next() {
        if (!h_ || h_.done()) return false;
        h_.resume();
        if (h_.promise().error) std::rethrow_exception(std::exchange(h_.promise().error, nullptr));
        return !h_.done();
    }
    // The value produced by the last Next() that returned true; the consumer may move from it.
    T& Value() const { return *h_.promise().current; }

private:
    explicit Generator(Handle h) : h_(h) {}
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

}  // namespace rpt
