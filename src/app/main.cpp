// Start-up only: the shell is built in qm_ui.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("Quellmolch"));
    placeholder.show();
    return app.exec();
}
