/*
 * Converts a user between the backend's JSON and the User record. Fields with a fixed type go
 * through typed reads, while those kept as Json hold the value as it came and are written back
 * unchanged. Both directions spell out their keys by hand, so a new field needs a line in fromJson
 * and one in toJson. UserPosition serves the user decoder as a check on two nested objects whose
 * content is then dropped.
 */
#include "models/user/user.h"

using json::orNull;

Decoded<UserPosition> UserPosition::fromJson(const Json &j, const json::Path &at)
{
    UserPosition p;
    json::Reader rd(j, at);
    // A value of the wrong type here also fails the user around it, since User::fromJson runs this
    // decoder for "position" and "branch".
    rd.text("name", p.name)
        .text("code", p.code)
        .text("group", p.group)
        .integer("order", p.order)
        .integer("lms_id", p.lmsId);
    return rd.finish(std::move(p));
}

Json UserPosition::toJson() const
{
    Json j = Json::object();
    j["name"] = orNull(name);
    j["group"] = orNull(group);
    j["code"] = orNull(code);
    j["order"] = orNull(order);
    j["lms_id"] = orNull(lmsId);
    return j;
}

Decoded<User> User::fromJson(const Json &j, const json::Path &at)
{
    User u;
    json::Reader rd(j, at);
    // None of these keys is marked json::Required. "image" is the one text read with a default, so
    // a missing image becomes "" while a missing photo stays absent. "blocked_by_me", "position"
    // and "branch" have no field behind them, yet a malformed position object still makes the
    // whole user fail.
    rd.integer("id", u.id)
        .any("role_id", u.roleId)
        .text("name", u.name)
        .text("photo", u.photo)
        .text("image", u.image, QString())
        .text("avatar", u.avatar)
        .text("notification_preference", u.notificationPreference)
        .any("is_active", u.isActive)
        .text("username", u.username)
        .text("email", u.email)
        .textOf("email_verify", u.emailVerify)
        .text("headline", u.headline)
        .text("phone", u.phone)
        .any("address", u.address)
        .any("city", u.city)
        .any("country", u.country)
        .any("state", u.state)
        .any("zip", u.zip)
        .any("dob", u.dob)
        .text("about", u.about)
        .text("short_details", u.shortDetails)
        .any("facebook", u.facebook)
        .any("twitter", u.twitter)
        .any("linkedin", u.linkedin)
        .any("instagram", u.instagram)
        .any("youtube", u.youtube)
        .any("subscribe", u.subscribe)
        .any("provider", u.provider)
        .any("provider_id", u.providerId)
        .text("language_id", u.languageId)
        .text("language_code", u.languageCode)
        .text("language_name", u.languageName)
        .any("status", u.status)
        .any("balance", u.balance)
        .any("currency_id", u.currencyId)
        .any("special_commission", u.specialCommission)
        .text("payout", u.payout)
        .text("payout_icon", u.payoutIcon)
        .text("payout_email", u.payoutEmail)
        .text("referral", u.referral)
        .any("added_by", u.addedBy)
        .text("zoom_api_key_of_user", u.zoomApiKeyOfUser)
        .text("zoom_api_serect_of_user", u.zoomApiSerectOfUser)
        .any("bank_name", u.bankName)
        .any("branch_name", u.branchName)
        .any("bank_account_number", u.bankAccountNumber)
        .any("account_holder_name", u.accountHolderName)
        .any("bank_type", u.bankType)
        .any("subscription_method", u.subscriptionMethod)
        .any("subscription_api_key", u.subscriptionApiKey)
        .any("subscription_api_status", u.subscriptionApiStatus)
        .realFromText("total_rating", u.totalRating)
        .any("language_rtl", u.languageRtl)
        .text("first_name", u.firstName)
        .text("last_name", u.lastName)
        .any("blocked_by_me", json::NotKept)
        .objectUnlessList("position", json::NotKept, &UserPosition::fromJson)
        .objectUnlessList("branch", json::NotKept, &UserPosition::fromJson);
    return rd.finish(std::move(u));
}

Json User::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    // Untyped fields need no orNull, because their own null already stands for absent. The type
    // survives too: a role of "3" goes out as text and a role of 3 as a number.
    j["role_id"] = roleId;
    j["name"] = orNull(name);
    j["photo"] = orNull(photo);
    // Null appears here just for a User whose image was never set; a decoded one has at least "".
    j["image"] = orNull(image);
    j["avatar"] = orNull(avatar);
    j["notification_preference"] = orNull(notificationPreference);
    j["is_active"] = isActive;
    j["username"] = orNull(username);
    j["email"] = orNull(email);
    // Goes out as text whatever it came as: a number 1 was decoded to "1" and is written as "1".
    j["email_verify"] = orNull(emailVerify);
    j["headline"] = orNull(headline);
    j["phone"] = orNull(phone);
    j["address"] = address;
    j["city"] = city;
    j["country"] = country;
    j["state"] = state;
    j["zip"] = zip;
    j["dob"] = dob;
    j["about"] = orNull(about);
    j["short_details"] = orNull(shortDetails);
    j["facebook"] = facebook;
    j["twitter"] = twitter;
    j["linkedin"] = linkedin;
    j["instagram"] = instagram;
    j["youtube"] = youtube;
    j["subscribe"] = subscribe;
    j["provider"] = provider;
    j["provider_id"] = providerId;
    j["language_id"] = orNull(languageId);
    j["language_code"] = orNull(languageCode);
    j["language_name"] = orNull(languageName);
    j["status"] = status;
    j["balance"] = balance;
    j["currency_id"] = currencyId;
    j["special_commission"] = specialCommission;
    j["payout"] = orNull(payout);
    j["payout_icon"] = orNull(payoutIcon);
    j["payout_email"] = orNull(payoutEmail);
    j["referral"] = orNull(referral);
    j["added_by"] = addedBy;
    j["zoom_api_key_of_user"] = orNull(zoomApiKeyOfUser);
    // fromJson reads this same spelling, so the key must change in both places or a decoded value
    // is lost on writing back.
    j["zoom_api_serect_of_user"] = orNull(zoomApiSerectOfUser);
    j["bank_name"] = bankName;
    j["branch_name"] = branchName;
    j["bank_account_number"] = bankAccountNumber;
    j["account_holder_name"] = accountHolderName;
    j["bank_type"] = bankType;
    j["subscription_method"] = subscriptionMethod;
    j["subscription_api_key"] = subscriptionApiKey;
    j["subscription_api_status"] = subscriptionApiStatus;
    // Written as a number or null, even when the rating came as text.
    j["total_rating"] = orNull(totalRating);
    j["language_rtl"] = languageRtl;
    j["first_name"] = orNull(firstName);
    j["last_name"] = orNull(lastName);
    // The three keys that fromJson does not keep are missing here, so writing a decoded user back
    // does not restore the backend's full object.
    return j;
}

Decoded<User> userFromJson(const QByteArray &text)
{
    return json::decodeObjectText(text, &User::fromJson);
}

Decoded<User> userFromJson(const QString &text)
{
    return json::decodeObjectText(text, &User::fromJson);
}
