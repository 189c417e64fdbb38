/*
 * Status reports on an operation that yields nothing, Result on one that yields a T. Both convert
 * to bool for the check that must come before the value is used, and a failure can be carried from
 * one type to the other.
 */
#pragma once
// Expected failures are values: a Status or Result carries either success or an error text
// fit to follow "Fehler: ".

#include <QString>

#include <optional>
#include <utility>

namespace qm {

class [[nodiscard]] Status {
public:
    static Status success() { return Status(); }
    static Status failure(QString error) { return Status(std::move(error)); }

    Status() = default;
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

private:
    // Sets the flag itself, so a failure with an empty text still counts as one.
    explicit Status(QString error)
        : m_error(std::move(error))
        , m_failed(true)
    { }
    QString m_error;
    bool m_failed = false;
};

template <class T> class [[nodiscard]] Result {
public:
    // Implicit so that a function can simply return its value.
    Result(T value)
        : m_value(std::move(value))
    { } // NOLINT(google-explicit-constructor)
    static Result failure(QString error) { return Result(std::nullopt, std::move(error)); }
    // For passing on a failed Status; the outcome never holds a value.
    static Result fromStatus(const Status& s) { return Result(std::nullopt, s.error()); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }
    // The accessors do not check: ok() must be true before any of them is used.
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    const T& operator*() const { return *m_value; }
    Status status() const { return ok() ? Status::success() : Status::failure(m_error); }

private:
    // The nullopt tag keeps an error text apart from a value when T is itself QString.
    Result(std::nullopt_t, QString error)
        : m_error(std::move(error))
    { }
    std::optional<T> m_value;
    QString m_error;
};

} // namespace qm
