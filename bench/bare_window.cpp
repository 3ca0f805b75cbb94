// The yardstick for the window's start-up: a bare Qt Widgets main window with one line edit, built like the
// program (same build type, same Qt), shown and left to run.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLineEdit(&window));
    window.show();
    return QApplication::exec();
}
