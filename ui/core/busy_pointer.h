#pragma once
// The busy pointer of a drawing or of a dialog, and the default pointer it gives way to.
void setBusyPointer();
void setDefaultPointer();
