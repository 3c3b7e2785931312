#pragma once

class ClassController;
class QWidget;

// The Instructor tab (object name "Tab1"): the teacher's picture, name, headline, rating and
// the text about them, or an empty box when the class has no instructor record.
QWidget *instructorWidget(ClassController *classes, double widthUnit);
