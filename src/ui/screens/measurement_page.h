#pragma once
// The entry page of one water type: a row per test with dilution factor, reading and result,
// a comment, the test timers and saving the results into an aquarium's history. FreshwaterPage
// (freshwater) and SeawaterPage (seawater) are this page with their water type.

#include "core/result.h"
#include "core/result_calculator.h"
#include "core/step_timer.h"
#include "core/value.h"
#include "core/water_test_catalogue.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QGridLayout;
class QToolButton;

namespace qm {

struct AppContext;
class CustomTimerDialog;
class DigitField;
class PreferenceStore;
class StepTimerDialog;

class MeasurementPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxDigits = 4;
    static constexpr int kCellHeight = 35;

    // The header cells, as they read (the second one breaks after the hyphen).
    static const QStringList& headers();

    ~MeasurementPage() override;

    WaterType waterType() const { return m_water; }
    const QList<TestDescriptor>& tests() const { return m_tests; }

    // What the rows show.
    DigitField* factorField(const QString& key) const { return m_factorFields.value(key); }
    DigitField* readingField(const QString& key) const { return m_readingFields.value(key); }
    QLabel* resultCell(const QString& key) const { return m_resultCells.value(key); }
    QLineEdit* commentField() const { return m_comment; }
    QPushButton* timerButton() const { return m_timerButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    QToolButton* infoButton(const QString& header) const { return m_infoButtons.value(header); }
    // The result text of a row; empty when it has none.
    QString result(const QString& key) const { return m_results.value(key); }
    bool hasResult(const QString& key) const { return m_results.contains(key); }
    int baseTextSize() const { return m_baseTextSize; }
    const QList<Value>& aquariums() const { return m_aquariums; }

    // The info text behind a header's icon.
    QString infoText(const QString& header) const;
    // What a result cell shows for a result text: a number gets a blank and the unit.
    static QString cellText(const QString& result, const QString& unit);
    // Whether a result text is drawn in red on this page.
    bool isWarning(const QString& result) const;

    void loadSavedInputs();
    // Recalculates the row and stores its inputs as the calculation says.
    void recalculate(const QString& key);
    void saveCurrentInputs();
    void clearReadings();
    void showInfoDialog(const QString& header);
    QLabel* buildRichText(const QString& text) const;

    void showTimerChoice();
    void startTestTimer(const QString& name);
    StepTimerDialog* showCountdown(
        const QString& name, const QList<qint64>& steps, int firstStep, bool automaticAdvance);
    CustomTimerDialog* showCustomTimerDialog();

    void chooseAquariumAndSave();
    bool confirmSave(const QString& aquariumName);
    // Appends the entry and, once it is on disk, resets the page; saveFinished tells the outcome.
    void saveResults(const QString& aquariumId);
    bool isSaving() const { return m_saving; }

signals:
    // After saveResults: whether the history reached the disk.
    void saveFinished(bool ok);

protected:
    MeasurementPage(AppContext& context, WaterType water, QWidget* parent);

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Candidate {
        QString id;
        QString name;
    };

    QWidget* buildTable();
    QWidget* buildHeader(const QString& header, QWidget* parent);
    void applyBaseTextSize(int size);
    void showResult(const QString& key);
    void attachRowListeners(const QString& key);
    QString& commentDraft();
    PageInputs currentInputs() const;
    void storeIfChanged(const QString& key, const QString& text);
    QList<Candidate> candidates() const;
    QString nameOfAquarium(const QString& id) const;
    void finishSave(const QString& aquariumId, const Status& status);
    void resetAfterSave(const QString& aquariumId);

    AppContext& m_context;
    PreferenceStore& m_prefs;
    WaterType m_water;
    QList<TestDescriptor> m_tests;
    std::unique_ptr<ResultCalculator> m_calculator;

    QHash<QString, DigitField*> m_factorFields;
    QHash<QString, DigitField*> m_readingFields;
    QHash<QString, QLabel*> m_resultCells;
    QHash<QString, QString> m_results;
    QList<QLabel*> m_rowLabels;
    QList<QWidget*> m_unitLabels;
    QList<QLabel*> m_headerLabels;
    QHash<QString, QToolButton*> m_infoButtons;
    QList<Value> m_aquariums;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_table = nullptr;
    QGridLayout* m_grid = nullptr;
    QLineEdit* m_comment = nullptr;
    QPushButton* m_timerButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    int m_baseTextSize = 0;
    bool m_listening = false;
    bool m_detached = false; // the application is shutting down: readings are cleared for good
    bool m_saving = false;
    QFuture<Status> m_lastWrite; // the page's latest preference write
};

} // namespace qm
