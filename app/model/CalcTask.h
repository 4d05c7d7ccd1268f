// A computation that recurses as deep as its data does (the cost calculation follows a chain of
// formulas, each naming the next, as far as the chain goes) without deepening the thread's
// stack: each step is a coroutine whose frame is on the heap, a step that needs another awaits
// it, and Run resumes the innermost step under way from a work stack of its own until the
// outermost ends. Internal to the model library.
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

template <class T> class CalcTask;

namespace calctask {

// The steps under way, the innermost last.
struct WorkStack {
    std::vector<std::coroutine_handle<>> steps;
};

struct PromiseBase {
    WorkStack* work = nullptr;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }
    // A step that ends leaves the work stack: the step that awaited it is the innermost again.
    struct Leave {
        bool await_ready() noexcept { return false; }
        template <class Promise> void await_suspend(std::coroutine_handle<Promise> self) noexcept {
            self.promise().work->steps.pop_back();
        }
        void await_resume() noexcept {}
    };
    Leave final_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }
    void RethrowError() const {
        if (error)
            std::rethrow_exception(error);
    }
};

template <class T> struct Promise : PromiseBase {
    std::optional<T> value;

    CalcTask<T> get_return_object();
    void return_value(T result) { value.emplace(std::move(result)); }
    T Take() {
        RethrowError();
        return std::move(*value);
    }
};

template <> struct Promise<void> : PromiseBase {
    CalcTask<void> get_return_object();
    void return_void() {}
    void Take() { RethrowError(); }
};

} // namespace calctask

template <class T> class [[nodiscard]] CalcTask {
public:
    using promise_type = calctask::Promise<T>;

    explicit CalcTask(std::coroutine_handle<promise_type> step) : m_step(step) {}
    CalcTask(CalcTask&& other) noexcept : m_step(std::exchange(other.m_step, {})) {}
    CalcTask(const CalcTask&) = delete;
    CalcTask& operator=(const CalcTask&) = delete;
    CalcTask& operator=(CalcTask&&) = delete;
    ~CalcTask() {
        if (m_step)
            m_step.destroy();
    }

    // Awaited by another step: this one becomes the innermost step of the same work stack, and
    // the awaiting step goes on with its result once it ends.
    bool await_ready() const noexcept { return false; }
    template <class Promise> void await_suspend(std::coroutine_handle<Promise> awaiting) {
        m_step.promise().work = awaiting.promise().work;
        m_step.promise().work->steps.push_back(m_step);
    }
    T await_resume() { return m_step.promise().Take(); }

    // Runs this step, and every step it awaits, to the end.
    T Run() {
        calctask::WorkStack work;
        m_step.promise().work = &work;
        work.steps.push_back(m_step);
        while (!work.steps.empty())
            work.steps.back().resume();
        return m_step.promise().Take();
    }

private:
    std::coroutine_handle<promise_type> m_step;
};

template <class T> CalcTask<T> calctask::Promise<T>::get_return_object() {
    return CalcTask<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline CalcTask<void> calctask::Promise<void>::get_return_object() {
    return CalcTask<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
