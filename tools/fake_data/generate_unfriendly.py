#!/usr/bin/env python3
"""Writes the fake backend's unfriendly data folder, for "fake-backend --profile unfriendly".

The seeded data with what a real student meets and the small data never shows: every list longer
than a large window (categories, featured and popular courses and classes; a student with more than
60 courses, classes and quizzes), a course of 60 chapters and 40 files, words of 300 letters without
a space, long titles, names and reviews, titles mixing Arabic, English, emoji and digits, prices and
durations with many digits, pictures that are missing or no pictures at all, and a quiz of 30
questions with long options and pictures. The students, passwords and coupons of the README stay,
so the same ways through the program work on both data sets. The build writes it under the build
folder; the committed data stays as it is:

    python3 tools/fake_data/generate_unfriendly.py --out /tmp/unfriendly
"""

import argparse
import copy
import json
import pathlib
import shutil

DATA = pathlib.Path(__file__).resolve().parents[2] / "tests" / "fake_backend" / "data"

STUDENT = 2  # student@marvessa.test
TEACHER = 1

# A word no line can hold: 300 letters without a space.
LONG_WORD = ("Pneumonoultramicroscopicsilicovolcanoconiosis" * 7)[:300]
LONG_TITLE = ("The Complete, Unabridged and Thoroughly Practical Guide to Building, Testing, Shipping and "
              "Maintaining Accessible Web Applications for Every Screen Size in 2024 and Beyond (Revised)")
MIXED_TITLES = [
    "تصميم الواجهات UI 101 🎨 للمبتدئين 2024",
    "Python 3.12 🐍 بالعربية: من الصفر إلى الاحتراف #1",
    "🚀 Launch *Fast*: التسويق الرقمي 360° in 30 days",
    "C++20 & Qt 6 — البرمجة 👩‍💻 part 2/10",
    "📊 Data 2.0: تحليل البيانات 100% عملي",
    "Excel ⭐⭐⭐⭐⭐ 2016/2019/2021 — دورة شاملة 👍🏽",
]
LONG_NAMES = [
    "Maximilian Alexander Bartholomew Featherstonehaugh-Wolfeschlegelsteinhausenbergerdorff",
    "عبد الرحمن بن محمد بن عبد الله الهاشمي القرشي الأندلسي",
    "Zoë 🌸 Ó Súilleabháin-Nakamura 中村",
]
LONG_REVIEW = ("I took this course over three months, an evening or two a week, and I want to say in some "
               "detail what worked for me and what did not, because the short reviews here do not help "
               "anyone decide. " * 6) + LONG_WORD
PRICES = [1234567.89, 99999999, 0.01, 45678.5, 100000, 7.1, 3333333.33, 19.99]
DURATIONS = ["12345.75", "999999", "0.25", "100000.5", "7.1", "48"]
PICTURES = ["{root}/uploads/%s/%d.png", "{root}/uploads/%s/%d-missing.png", "{root}/uploads/%s/%d-broken.png",
            None]

CATEGORY_NAMES = [
    "Artificial Intelligence and Machine Learning for Absolute Beginners",
    "البرمجة وتطوير التطبيقات",
    "🎵 Music & Audio",
    LONG_WORD,
    "Health 🧘 الصحة",
    "Finance 2024",
    "Cooking #1",
    "Mathematics: Algebra, Geometry, Calculus, Statistics and Probability",
    "Photography 📷",
    "Law",
]
FIRST_CATEGORY = 8

# Course ids: the student's enrolled ones, then ones left to buy (some in the cart).
ENROLLED_COURSES = range(101, 165)
FOR_SALE_COURSES = range(165, 185)
CLASSES = range(201, 265)
QUIZZES = range(301, 365)
LONG_QUIZ = 365  # 30 questions with long options and pictures; quiz id 400
FIRST_QUIZ_ID = 101
REVIEWERS = range(50, 53)


def load(name):
    return json.loads((DATA / name).read_text(encoding="utf-8"))


def save(folder, name, value):
    (folder / name).write_text(json.dumps(value, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


def title_for(n):
    """Titles of every unfriendly kind in turn, each a little different."""
    kinds = [
        lambda: LONG_TITLE,
        lambda: MIXED_TITLES[n % len(MIXED_TITLES)],
        lambda: f"{LONG_WORD[:40 + n % 200]}",
        lambda: f"Course {n:,} of 1,000,000: 12345678901234567890",
        lambda: f"Short {n}",
    ]
    return kinds[n % len(kinds)]()


def picture(kind, n):
    form = PICTURES[n % len(PICTURES)]
    return form % (kind, n) if form else None


def enrol(item, user_id, price, days=3):
    return {
        "id": item["id"] * 100 + user_id, "tracking": f"TRKU{item['id']:04d}{user_id:02d}", "user_id": user_id,
        "course_id": item["id"], "purchase_price": price, "coupon": None, "discount_amount": 0, "status": 1,
        "reason": None, "created_at": f"{{utc-{days}d}}", "updated_at": f"{{utc-{days}d}}",
        "enrolledDate": f"{days} days ago",
    }


def review(item_id, n, user_id, name):
    return {"id": item_id * 100 + n, "star": [5, "4.5", 1, 3.5][n % 4],
            "comment": LONG_REVIEW if n % 2 == 0 else "👍" * 40, "created_at": f"{{utc-{n + 1}d}}",
            "userId": user_id, "userName": name, "userImage": picture("users", user_id)}


def make_users(users):
    sara = next(u for u in users if u["id"] == STUDENT)
    sara.update({"name": "Sara Alexandra Haddad-Benyoucef 🌟 سارة حداد", "first_name": "Sara Alexandra",
                 "last_name": "Haddad-Benyoucef 🌟 سارة حداد", "headline": LONG_TITLE, "about": LONG_REVIEW,
                 "address": "Residence des Orangers, Bloc 12345, Appartement 678, " + LONG_WORD[:80],
                 "balance": 123456789.5, "_progress": {str(i): (i * 37) % 101 for i in ENROLLED_COURSES}})
    template = next(u for u in users if u["id"] == 4)
    for uid, name in zip(REVIEWERS, LONG_NAMES):
        user = copy.deepcopy(template)
        user.update({"id": uid, "name": name, "username": f"reviewer{uid}", "email": f"reviewer{uid}@marvessa.test",
                     "image": picture("users", uid), "avatar": picture("users", uid), "_password": "student123"})
        user.pop("_progress", None)
        users.append(user)
    teacher = next(u for u in users if u["id"] == TEACHER)
    teacher.update({"name": LONG_NAMES[0], "headline": LONG_TITLE, "about": f"<p>{LONG_REVIEW}</p>"})
    return users


def make_course(template, cid, n, category, enrolled):
    course = copy.deepcopy(template)
    price = PRICES[n % len(PRICES)]
    course.update({
        "id": cid, "category_id": category, "title": title_for(n), "slug": f"unfriendly-{cid}",
        "duration": DURATIONS[n % len(DURATIONS)], "image": picture("courses", cid),
        "thumbnail": picture("courses", cid + 1000), "price": price,
        "discount_price": round(price / 3, 2) if n % 3 == 0 else 0,
        "about": f"<h3>{title_for(n + 1)}</h3><p>{LONG_REVIEW}</p>",
        "chapters": [{"id": cid * 100 + 1, "course_id": cid, "name": title_for(n + 2), "chapter_no": 1,
                      "is_lock": 0, "unlock_date": None, "unlock_days": None}],
        "lessons": [{"id": cid * 100 + 1, "course_id": cid, "chapter_id": cid * 100 + 1, "quiz_id": None,
                     "name": title_for(n + 3), "description": None, "video_url": "kq7Wm3Tz9Xa",
                     "host": "Youtube", "duration": DURATIONS[(n + 1) % len(DURATIONS)], "is_lock": 0,
                     "is_quiz": 0}],
        "files": [], "comments": [], "class": [], "quiz": None,
        "reviews": [review(cid, k, uid, name) for k, (uid, name) in enumerate(zip(REVIEWERS, LONG_NAMES))],
    })
    # Enrolled by more students than any seeded course, so the popular lists lead with these.
    others = [enrol(course, uid, price) for uid in [4, 5, *REVIEWERS]]
    course["enrolls"] = ([enrol(course, STUDENT, price)] if enrolled else []) + others
    return course


def grow_course_one(course):
    """Course 1 keeps its own lessons and files first, so the README's ways through it still work."""
    for n in range(3, 61):
        chapter_id = 1000 + n
        course["chapters"].append({"id": chapter_id, "course_id": 1, "name": f"{n}. {title_for(n)}",
                                   "chapter_no": n, "is_lock": int(n % 4 == 0), "unlock_date": None,
                                   "unlock_days": None})
        for k in range(2):
            course["lessons"].append({
                "id": chapter_id * 10 + k, "course_id": 1, "chapter_id": chapter_id, "quiz_id": None,
                "name": title_for(n + k), "description": None,
                "video_url": "kq7Wm3Tz9Xa" if k == 0 else f"uploads/lessons/unfriendly-{chapter_id}.pdf",
                "host": "Youtube" if k == 0 else "PDF", "duration": DURATIONS[(n + k) % len(DURATIONS)],
                "is_lock": 0, "is_quiz": 0})
    for n in range(len(course["files"]), 40):
        name = [LONG_TITLE, LONG_WORD, MIXED_TITLES[n % len(MIXED_TITLES)], f"Handout {n:,}"][n % 4]
        course["files"].append({"id": 2000 + n, "course_id": 1, "fileName": name,
                                "file": f"uploads/files/unfriendly-handout-{n}.pdf", "lock": int(n % 5 == 0),
                                "status": 1})
    course["reviews"] += [review(1, k, uid, name) for k, (uid, name) in enumerate(zip(REVIEWERS, LONG_NAMES))]
    for n in range(30):
        course["comments"].append({"user_id": STUDENT if n % 2 else 4, "course_id": 1, "instructor_id": TEACHER,
                                   "status": 1, "comment": LONG_REVIEW if n % 3 == 0 else title_for(n),
                                   "submittedDate": f"{n + 1} days ago", "commentDate": f"{n + 1} days ago"})


def make_class(template, cid, n):
    item = copy.deepcopy(template)
    price = PRICES[n % len(PRICES)]
    item.update({"id": cid, "title": title_for(n), "slug": f"unfriendly-class-{cid}", "image": picture("classes", cid),
                 "thumbnail": picture("classes", cid + 1000), "price": price, "discount_price": 0,
                 "about": f"<p>{LONG_REVIEW}</p>", "reviews": [], "comments": []})
    item["enrolls"] = [enrol(item, uid, price) for uid in [STUDENT, 4, 5, *REVIEWERS]]
    details = item["class"]
    details.update({"id": cid, "title": {"en": title_for(n)}, "duration": DURATIONS[n % len(DURATIONS)],
                    "total_class": 12345})
    meetings = []
    for k, meeting in enumerate(details.get("zoom_meetings", [])):
        meeting = copy.deepcopy(meeting)
        meeting.update({"id": cid * 10 + k, "class_id": cid, "topic": title_for(n + k),
                        "meeting_id": f"9{cid:05d}{k:05d}"})
        meetings.append(meeting)
    details["zoom_meetings"] = meetings
    return item


def make_quiz(template, item_id, quiz_id, n):
    item = copy.deepcopy(template)
    item.update({"id": item_id, "quiz_id": quiz_id, "title": title_for(n), "slug": f"unfriendly-quiz-{item_id}",
                 "image": picture("quizzes", item_id), "thumbnail": picture("quizzes", item_id + 1000),
                 "comments": [], "reviews": []})
    item["enrolls"] = [enrol(item, STUDENT, 0)]
    item["quiz"].update({"id": quiz_id, "title": title_for(n)})
    for assign in item["quiz"]["assign"]:
        assign["online_exam_id"] = quiz_id
    return item


def make_long_quiz(template):
    item = make_quiz(template, LONG_QUIZ, 400, 1)
    item["title"] = item["quiz"]["title"] = "30 questions: " + MIXED_TITLES[0]
    item["quiz"]["question_time"] = 99999
    first = item["quiz"]["assign"][0]
    assigns = []
    for q in range(30):
        assign = copy.deepcopy(first)
        bank = assign["question_bank"]
        bank_id = 4000 + q
        assign.update({"id": bank_id, "question_bank_id": bank_id})
        options = [LONG_TITLE, LONG_WORD, "&lt;h1&gt; 7 * 1.1 # 42", MIXED_TITLES[q % len(MIXED_TITLES)]]
        bank.update({
            "id": bank_id, "question": f"<p>{q + 1}. {LONG_TITLE} {LONG_WORD}</p>",
            "image": f"{{root}}/uploads/quizzes/question-{bank_id}.png" if q % 3 == 0 else None,
            "number_of_option": len(options),
            "question_mu": [{**bank["question_mu"][0], "id": bank_id * 10 + k, "title": text,
                             "status": int(k == 2), "question_bank_id": bank_id}
                            for k, text in enumerate(options)],
        })
        assigns.append(assign)
    item["quiz"]["assign"] = assigns
    return item


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", type=pathlib.Path, required=True, help="the data folder to write")
    out = parser.parse_args().out
    out.mkdir(parents=True, exist_ok=True)
    for seed in DATA.glob("*.json"):
        shutil.copyfile(seed, out / seed.name)

    settings = load("settings.json")
    settings["_popular_limit"] = 40
    save(out, "settings.json", settings)

    save(out, "users.json", make_users(load("users.json")))

    categories = load("categories.json")
    for n, name in enumerate(CATEGORY_NAMES):
        cid = FIRST_CATEGORY + n
        categories.append({"id": cid, "name": name, "image": picture("categories", cid)})
    save(out, "categories.json", categories)

    courses = load("courses.json")
    template = next(c for c in courses if c["id"] == 2)
    category_ids = [c["id"] for c in categories]
    for n, cid in enumerate(ENROLLED_COURSES):
        courses.append(make_course(template, cid, n, category_ids[n % len(category_ids)], True))
    for n, cid in enumerate(FOR_SALE_COURSES):
        courses.append(make_course(template, cid, n + 1, category_ids[n % len(category_ids)], False))
    grow_course_one(next(c for c in courses if c["id"] == 1))
    save(out, "courses.json", courses)

    classes = load("classes.json")
    class_template = next(c for c in classes if c["id"] == 11)
    classes += [make_class(class_template, cid, n) for n, cid in enumerate(CLASSES)]
    save(out, "classes.json", classes)

    quizzes = load("quizzes.json")
    quiz_template = next(q for q in quizzes if q["id"] == 21)
    quizzes += [make_quiz(quiz_template, item_id, FIRST_QUIZ_ID + n, n) for n, item_id in enumerate(QUIZZES)]
    quizzes.append(make_long_quiz(quiz_template))
    save(out, "quizzes.json", quizzes)

    cart = load("cart.json")
    for n, cid in enumerate(FOR_SALE_COURSES[:12]):
        cart["items"].append({"id": 100 + n, "user_id": STUDENT, "course_id": cid, "tracking": "TRKSARA0001",
                              "price": PRICES[(n + 1) % len(PRICES)]})
    save(out, "cart.json", cart)

    addresses = load("billing_addresses.json")
    for address in addresses:
        if address["user_id"] == STUDENT:
            address.update({"first_name": LONG_NAMES[0], "last_name": LONG_NAMES[1],
                            "address1": LONG_TITLE, "city": LONG_WORD[:60], "zip_code": "1234567890123"})
    save(out, "billing_addresses.json", addresses)

    attempts = load("attempts.json")
    first = attempts[0]
    for n in range(20):
        attempt = copy.deepcopy(first)
        attempt["id"] = 100 + n
        attempts.append(attempt)
    save(out, "attempts.json", attempts)


if __name__ == "__main__":
    main()
