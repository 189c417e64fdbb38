#pragma once
// A date that may also be left out: the field shows the date or an invitation to choose one; a
// tap opens a calendar, and a clear button beside it takes the date away again.

#include <QDate>
#include <QWidget>

#include <optional>

class QPushButton;
class QToolButton;

namespace qm {

class OptionalDateField final : public QWidget {
    Q_OBJECT
public:
    // name: the field's label, also the calendar's title; today: where the calendar opens
    // while no date is set.
    OptionalDateField(const QString& name, QDate today, QWidget* parent = nullptr);

    std::optional<QDate> date() const { return m_date; }
    void setDate(std::optional<QDate> date);

    // The calendar as a modal dialog; "OK" takes its date.
    void openCalendar();
    QPushButton* fieldButton() const { return m_field; }
    QToolButton* clearButton() const { return m_clear; }

signals:
    // Only when the user changed the date (chosen or cleared).
    void dateEdited();

private:
    void refresh();

    QString m_name;
    QDate m_today;
    std::optional<QDate> m_date;
    QPushButton* m_field = nullptr;
    QToolButton* m_clear = nullptr;
};

} // namespace qm
