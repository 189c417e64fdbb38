#pragma once
// The page on which an aquarium is created or edited. It hands the finished record to whoever
// opened it and writes only the water-type flag and the fertiliser date itself.

#include "core/result.h"
#include "core/value.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qm {

struct AppContext;
class AquariumPictureArea;
class OptionalDateField;
class ToggleSwitch;

class AquariumFormPage final : public QWidget {
    Q_OBJECT
public:
    // The six measure fields in their order; each label is also the field's accessible name.
    static const QStringList& measureLabels();

    // existingData: the normalised copy of the record being edited; index: its position.
    AquariumFormPage(AppContext& context, std::optional<Value> existingData = std::nullopt,
        std::optional<int> index = std::nullopt, QWidget* parent = nullptr);

    QString title() const;
    double netVolume() const { return m_netVolume; }
    bool isSuesswasser() const { return m_suesswasser; }
    QByteArray pictureBytes() const { return m_pictureBytes; }

    void updateNetVolume();
    void pickPicture();
    void save();
    // Leaves without a result, as "Abbrechen", the back arrow and Escape do; with changes only
    // after "Änderungen verwerfen?" has been answered "Ja".
    void cancel();
    // Whether anything differs from how the page opened.
    bool hasChanges() const;

signals:
    // Once, when the page closes: the record after a successful "Speichern" (already written
    // when a write was handed over), else nothing.
    void finished(const std::optional<qm::Value>& record);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the user can change, to tell whether leaving loses anything.
    struct Input {
        QString name;
        QStringList measures;
        bool suesswasser = true;
        QByteArray picture;
        std::optional<QDate> datum;
        bool operator==(const Input&) const = default;
    };

    Input currentInput() const;
    QLineEdit* addField(const QString& label, QWidget* parent, QVBoxLayout* column);
    void setSuesswasser(bool suesswasser);
    Value buildRecord(const QString& name, double breite, double hoehe, double tiefe) const;
    void finish(std::optional<Value> record);

    AppContext& m_context;
    std::optional<Value> m_existing;
    std::optional<int> m_index;

    QLineEdit* m_nameController = nullptr;
    QList<QLineEdit*> m_measures;
    ToggleSwitch* m_switch = nullptr;
    QLabel* m_waterType = nullptr;
    QLabel* m_volumeLabel = nullptr;
    AquariumPictureArea* m_picture = nullptr;
    OptionalDateField* m_datum = nullptr;
    QPushButton* m_saveButton = nullptr;

    bool m_suesswasser = true;
    QByteArray m_pictureBytes;
    double m_netVolume = 0;
    // The stored fertiliser date is taken away on save only when the user cleared it or it was
    // one the form could show; an unreadable text from a restore stays untouched otherwise.
    bool m_datumMayBeRemoved = false;
    bool m_saving = false;
    bool m_closed = false;
    Input m_opened;
};

} // namespace qm
