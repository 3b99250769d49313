/*
 * Passes its own address to Tween::Cancel when the group is destroyed.
 */
#include "platform/ui/UiCanvasGroup.h"

#include "platform/ui/Tween.h"

void UiCanvasGroup::OnDestroy() { Tween::Cancel(this); }
