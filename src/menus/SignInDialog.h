#pragma once
#include "menus/PopupUI.h"

class UiButton;
class UiText;
class UiTextField;

// The name dialog of the sign-in: the player types the name the boards show (the system user's
// name to start with) and confirms; the account of that name on this machine is opened, or made.
class SignInDialog : public PopupUI {
public:
    static inline SignInDialog* instance = nullptr;

    UiTextField* field = nullptr;
    UiText* status = nullptr;
    UiButton* ok = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Ok();

private:
    bool waiting_ = false;
};
