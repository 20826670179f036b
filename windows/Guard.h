#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Our handlers of events and signals end at their own boundary whatever
// they raise: it is handed to the application's default exception handler
// there, which shows it and lets the program go on. Nothing unwinds through
// Qt's own frames, which do not support that.
using TExceptionHandler = std::function<void(const std::exception &)>;
// The application object sets its default exception handler.
void SetDefaultExceptionHandler(TExceptionHandler handler);
void HandToDefaultHandler(const std::exception &exception) noexcept;

// Runs a handler's body.
template <class Body>
void Guard(Body &&body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception &exception) {
        HandToDefaultHandler(exception);
    }
}

// A handler that answers: its answer, or onFailure when it raised.
template <class Result, class Body>
Result Guard(Result onFailure, Body &&body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception &exception) {
        HandToDefaultHandler(exception);
        return onFailure;
    }
}

// A slot for connect() that guards itself.
template <class Body>
auto Slot(Body body)
{
    // The return type lets Qt find how many of the signal's arguments the
    // body takes.
    return [slot = std::move(body)](auto &&...arguments) mutable
           -> decltype(std::declval<Body &>()(std::forward<decltype(arguments)>(arguments)...), void()) {
        Guard([&] { slot(std::forward<decltype(arguments)>(arguments)...); });
    };
}
