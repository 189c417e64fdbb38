#pragma once
// "Pflege eintragen": what the aquarium got (a water change, a cleaned filter, fertiliser),
// how much, a note and when. Written through the care book; the dialog closes once the disk
// has it and says so when it refused.

#include "core/care_log.h"
#include "ui/widgets/modal_dialog.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;

namespace qm {

struct AppContext;

class CareEventDialog final : public ModalDialog {
    Q_OBJECT
public:
    // `current` is the event being changed, nothing for a new one (its time is `now`).
    CareEventDialog(QWidget* parent, const std::optional<CareEvent>& current, const QDateTime& now);

    QComboBox* kindField() const { return m_kind; }
    QLineEdit* amountField() const { return m_amount; }
    QLineEdit* noteField() const { return m_note; }
    QDateTimeEdit* timeField() const { return m_time; }
    CareEvent typedEvent() const;
    QDateTime typedTime() const;

    // Asks for a new event of the aquarium, or a change of `current`, and writes it; `written`
    // runs once it is on disk.
    static void ask(QWidget* parent, AppContext& context, const QString& aquariumId,
        const std::optional<CareEvent>& current, std::function<void(const CareEvent&)> written);

private:
    QComboBox* m_kind = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_note = nullptr;
    QDateTimeEdit* m_time = nullptr;
};

} // namespace qm
