#pragma once

#include <QApplication>

namespace qm {

// The application object. An exception that escapes an event handler is logged (with the error
// line of the message handler) instead of ending the program.
class QuellmolchApplication final : public QApplication {
    Q_OBJECT
public:
    QuellmolchApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace qm
