#include "presentation/presentation_services.h"

#include "interpreter/stand_in_call_log.h"

MessageWindow* gMessageWindow = nullptr;
ChoiceWindow* gChoiceWindow = nullptr;

void MessageWindow::LoadSkin() { RecordStandInCall("MessageWindow::LoadSkin"); }
void MessageWindow::Close() { RecordStandInCall("MessageWindow::Close"); }
void MessageWindow::Update() { RecordStandInCall("MessageWindow::Update"); }
void MessageWindow::Draw() { RecordStandInCall("MessageWindow::Draw"); }
void ChoiceWindow::LoadSkin() { RecordStandInCall("ChoiceWindow::LoadSkin"); }
void ChoiceWindow::Close() { RecordStandInCall("ChoiceWindow::Close"); }
void ChoiceWindow::Update() { RecordStandInCall("ChoiceWindow::Update"); }
void ChoiceWindow::Draw() { RecordStandInCall("ChoiceWindow::Draw"); }
void ChoiceWindow::ReleaseImages() { RecordStandInCall("ChoiceWindow::ReleaseImages"); }
