#include "app/FormPlacement.h"

void KeepOnScreen(platform::Form& form) {
  const ScreenCorrection to = KeepOnScreenCorrection(form.Left(), form.Top(), form.Width(), form.Height(),
                                                     form.Screen());
  if (to.left || to.top) form.Move(to.left.value_or(form.Left()), to.top.value_or(form.Top()));
}

void MoveToDialogPosition(platform::Form& dialog, const platform::Form& owner) {
  const Position at = DialogOpeningPosition(owner.Left(), owner.Top(), dialog.Screen().caption);
  dialog.Move(at.left, at.top);
}
