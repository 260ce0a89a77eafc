// A drop-down list that reads right in a narrow place: the chosen item is
// shown whole when it fits and elided ("The Original Video Q…") when it does
// not, with the whole text as its tool tip; the open list is as wide as its
// widest item, and every item carries its whole text as a tool tip.
#pragma once

#include <QComboBox>

class TComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TComboBox(QWidget *parent = nullptr);

    // The chosen item's text as the box shows it.
    QString shownText() const;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The width the chosen item's text may take.
    int textWidth() const;
    // Tool tips of the box and its items, after any change of items or choice.
    void updateTips();
};
