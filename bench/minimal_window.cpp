// The yardstick for start-up and memory: the least a Qt Widgets program does to show a window.
// It prints when its first frame was drawn (the steady clock, ms) and its peak memory, then ends.

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include "support/peak_rss.h"

#include <cstdio>

namespace {

class FirstFrame final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() && !m_seen) {
            m_seen = true;
            // Queued: runs once the expose, and with it the first frame, has been handled.
            QTimer::singleShot(0, [] {
                std::printf("first-frame %lld\nrss-mb %.1f\n",
                    static_cast<long long>(QDeadlineTimer::current().deadline()), qm::bench::peakResidentMb());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Hallo"));
    window.resize(1100, 780);
    window.show();
    FirstFrame watch;
    window.windowHandle()->installEventFilter(&watch);
    return app.exec();
}
