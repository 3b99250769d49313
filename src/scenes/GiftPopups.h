#pragma once

// The popup templates "Prefabs/DailyGift" and "Prefabs/FreeVideo".
void RegisterGiftPopups();
