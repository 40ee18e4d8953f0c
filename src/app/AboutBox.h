#pragma once

#include <QDialog>

namespace app {

// "About Pictavo Pro": the program's icon, its version from the build, its licence and the
// libraries it is built on. Made once, shown modally whenever asked.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);

    // The box's text (rich text), for tests.
    static QString Text();
};

}  // namespace app
