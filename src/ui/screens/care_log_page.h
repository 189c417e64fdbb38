#pragma once
// "Pflegebuch – <aquarium>": the aquarium's care events, newest first, each to change or to
// delete (with a short chance to undo), and the whole log as a CSV file.

#include "core/care_log.h"
#include "storage/care_book.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace qm {

struct AppContext;
class AppBar;
class Notice;

class CareLogPage final : public QWidget {
    Q_OBJECT
public:
    CareLogPage(AppContext& context, QString aquariumId, QString shownName, QWidget* parent = nullptr);
    ~CareLogPage() override;

    QString title() const { return m_title; }
    // Newest first, as listed.
    const QList<CareEvent>& events() const { return m_events; }
    // The listed text of an event: "08.03.2025 09:05 · Wasserwechsel · 30 %" and the note.
    static QString describe(const CareEvent& event);

    void addEvent();
    void editEvent(const QString& stamp);
    void deleteEvent(const QString& stamp);
    void undoLastDelete();
    void exportCsv();
    QPushButton* addButton() const { return m_add; }
    QPushButton* csvButton() const { return m_csv; }

signals:
    // A change of the log has been written (or refused).
    void logWritten(bool ok);

private:
    void reload();
    // A new event, or a change of `current`.
    void ask(const std::optional<CareEvent>& current);
    // Where the event of a removal is listed (-1: not listed).
    qsizetype indexOf(const CareBook::Removal& removal) const;
    // The keyboard to the button of that label in the listed entry at index (the last one when
    // fewer are listed), or to "Pflege eintragen" when none is.
    void focusEntry(qsizetype index, const QString& button);

    AppContext& m_context;
    QString m_aquariumId;
    QString m_name;
    QString m_title;
    QList<CareEvent> m_events;
    bool m_writing = false;
    std::optional<CareBook::Removal> m_lastRemoved;
    QPointer<Notice> m_undoNotice;

    AppBar* m_bar = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_csv = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
};

} // namespace qm
