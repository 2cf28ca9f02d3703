#pragma once
// A diagnostic window for the chosen pixel: the search for the S3 that reconciles its
// ellipticities, plotted, with the reports shown while the window is created.
#include <QWidget>

#include "engine/analysis/s3_check.h"

class PictureBox;
class QPushButton;

class FormAnaliz3 : public QWidget {
    Q_OBJECT
public:
    // Runs the search for `in`; the reports are shown before the window is.
    FormAnaliz3(const sv::S3Input& in, char decimalSeparator, QWidget* parent = nullptr);

    PictureBox* Picture1 = nullptr;
    PictureBox* Picture2 = nullptr;
    QPushButton* Command1 = nullptr;
    std::optional<sv::S3Check> result;

    void Picture2_Click();
};
