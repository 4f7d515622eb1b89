#pragma once

#include <QApplication>

namespace jov {

// The application object: an error that escapes any event handler is caught here and
// handed to the one error handler instead of ending the program.
class JovApplication : public QApplication
{
    Q_OBJECT
public:
    JovApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace jov
