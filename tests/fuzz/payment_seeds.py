#!/usr/bin/env python3
"""Writes the seed corpora of the payment readers from the fake backend's stand-ins of the payment
services: the fake-backend program is started, and each service is asked what the client asks it
(with the test credentials, and without them, with bodies it refuses and for ids it does not
know), so that the seeds are the stand-ins' own answers.

  fuzz_payment_answers    "STATUS\\n" and the answer's body; "0\\n" and a reason for no answer; the
                          SSLCommerz result addresses
  fuzz_checkout_messages  "EVENT\\n" and the message's JSON data, as the web checkouts post them
                          (the data the stand-ins' checkout scripts hand their callbacks, written
                          out here: the scripts are JavaScript)

usage: payment_seeds.py FAKE_BACKEND OUT_DIR  (OUT_DIR/<target>/ gets the seeds)
"""
import base64
import json
import pathlib
import re
import subprocess
import sys
import tempfile
import urllib.error
import urllib.parse
import urllib.request

from stand_in_seeds import write_seeds


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


opener = urllib.request.build_opener(NoRedirect)


def form(fields):
    """An application/x-www-form-urlencoded body, as the client sends Stripe and Instamojo."""
    return urllib.parse.urlencode(fields).encode()


def ask(url, method="GET", body=None, headers=None):
    """(status, body, Location) of one request; a dict body goes as JSON."""
    data = json.dumps(body).encode() if isinstance(body, dict) else body
    request = urllib.request.Request(url, data=data, method=method, headers=headers or {})
    if isinstance(body, dict):
        request.add_header("Content-Type", "application/json")
    try:
        with opener.open(request, timeout=30) as reply:
            return reply.status, reply.read(), reply.headers.get("Location", "")
    except urllib.error.HTTPError as error:
        return error.code, error.read(), error.headers.get("Location", "")


def basic(user, password):
    return {"Authorization": "Basic " + base64.b64encode(f"{user}:{password}".encode()).decode()}


def bearer(token):
    return {"Authorization": "Bearer " + token}


def answers(s, root):
    """Every answer the stand-ins give the client's requests, as (status, body)."""
    got = []

    def keep(status, body, location=""):
        got.append((status, body))
        return status, body, location

    def field(body, *path):
        value = json.loads(body)
        for key in path:
            value = value[key]
        return value

    # Stripe: payment methods (a good card, a refused number), intents (paid, declined, 3-D Secure).
    stripe = s["stripe_api_url"]
    pk, sk = bearer(s["stripe_publishable_key"]), bearer(s["stripe_secret_key"])
    card = {"type": "card", "card[exp_month]": "12", "card[exp_year]": "2031", "card[cvc]": "123"}
    methods = {}
    for number in ("4242424242424242", "4000000000009995", "4000002500003155"):
        _, body, _ = keep(*ask(stripe + "/v1/payment_methods", "POST", form(dict(card, **{"card[number]": number})), pk))
        methods[number] = field(body, "id")
    keep(*ask(stripe + "/v1/payment_methods", "POST", form(dict(card, **{"card[number]": "1234"})), pk))
    keep(*ask(stripe + "/v1/payment_methods", "POST", form({"card[number]": "4242424242424242"}), pk))
    keep(*ask(stripe + "/v1/payment_methods", "POST", form(card)))
    for number, method in methods.items():
        status, body, _ = keep(*ask(stripe + "/v1/payment_intents", "POST",
                                    form({"amount": "1999", "currency": "usd", "payment_method": method,
                                          "confirm": "true", "return_url": root + "/stripe-return"}), sk))
        if status == 200:
            intent, secret = field(body, "id"), field(body, "client_secret")
            keep(*ask(f"{stripe}/v1/payment_intents/{intent}?client_secret={secret}", headers=pk))
            keep(*ask(f"{stripe}/v1/payment_intents/{intent}/confirm", "POST",
                      form({"client_secret": secret, "payment_method": method}), pk))
    keep(*ask(stripe + "/v1/payment_intents", "POST", form({"amount": "0", "currency": "usd"}), sk))
    keep(*ask(stripe + "/v1/payment_intents/pi_unknown?client_secret=x", headers=pk))

    # PayPal: token, payment, approval, execution; refusals of each.
    paypal = s["paypal_api_url"]
    keep(*ask(paypal + "/v1/oauth2/token?grant_type=client_credentials", "POST", b"", basic("x", "y")))
    _, body, _ = keep(*ask(paypal + "/v1/oauth2/token?grant_type=client_credentials", "POST", b"",
                           basic(s["paypal_client_id"], s["paypal_secret"])))
    token = bearer(field(body, "access_token"))
    order = {"intent": "sale", "payer": {"payment_method": "paypal"},
             "transactions": [{"amount": {"total": "19.99", "currency": "USD"}, "description": "Course"}],
             "redirect_urls": {"return_url": s["paypal_return_url"], "cancel_url": s["paypal_cancel_url"]}}
    keep(*ask(paypal + "/v1/payments/payment", "POST", dict(order, intent="authorize"), token))
    keep(*ask(paypal + "/v1/payments/payment", "POST", order))
    for approve in ("done", "cancel", None):
        _, body, _ = keep(*ask(paypal + "/v1/payments/payment", "POST", order, token))
        payment = field(body, "id")
        if approve:
            ask(f"{root}/paypal/approve/{payment}/{approve}")
        keep(*ask(f"{paypal}/v1/payments/payment/{payment}/execute", "POST", {"payer_id": "PAYER7F3K2"}, token))
    keep(*ask(paypal + "/v1/payments/payment/PAYID-UNKNOWN/execute", "POST", {"payer_id": "x"}, token))

    # Instamojo: payment requests, paid and failed payments, refusals.
    mojo = s["instamojo_api_url"]
    keys = {"X-Api-Key": s["instamojo_api_key"], "X-Auth-Token": s["instamojo_auth_token"]}
    request_form = {"purpose": "Course", "amount": "19.99", "buyer_name": "Student", "email": "s@marvessa.test",
                    "redirect_url": root + "/instamojo-return", "allow_repeated_payments": "false"}
    keep(*ask(mojo + "/payment-requests/", "POST", form(request_form)))
    keep(*ask(mojo + "/payment-requests/", "POST", form(dict(request_form, amount="1")), keys))
    keep(*ask(mojo + "/payment-requests/", "POST", form(dict(request_form, redirect_url="nowhere")), keys))
    for way in ("credit", "credit-upi", "failed"):
        _, body, _ = keep(*ask(mojo + "/payment-requests/", "POST", form(request_form), keys))
        request = field(body, "payment_request", "id")
        _, _, location = ask(f"{root}/instamojo/pay/{request}/{way}")
        paid = urllib.parse.parse_qs(urllib.parse.urlparse(location).query).get("payment_id", ["MOJOUNKNOWN"])[0]
        keep(*ask(f"{mojo}/payments/{paid}/", headers=keys))
    keep(*ask(mojo + "/payments/MOJOUNKNOWN/", headers=keys))

    # Midtrans: a token, a transaction pending and then settled, refusals.
    midtrans = s["midtrans_token_server"]
    keep(*ask(midtrans + "/create_midtrans_trxToken", "POST", {"customer_details": {}}))
    keep(*ask(midtrans + "/create_midtrans_trxToken", "POST",
              {"transaction_details": {"order_id": "ORDER-1", "gross_amount": 1999}}))
    keep(*ask(midtrans + "/check_midtrans_transaction?trxID=ORDER-1", "POST", b""))
    ask(f"{root}/midtrans/snap/ORDER-1/paid")
    for _ in range(2):
        keep(*ask(midtrans + "/check_midtrans_transaction?trxID=ORDER-1", "POST", b""))

    # Razorpay: orders, refusals.
    razorpay = s["razorpay_api_url"]
    key = basic(s["razorpay_key_id"], s["razorpay_key_secret"])
    keep(*ask(razorpay + "/v1/orders", "POST", {"amount": 199900, "currency": "INR", "receipt": "TRK1"}, key))
    keep(*ask(razorpay + "/v1/orders", "POST", {"amount": 50, "currency": "INR"}, key))
    keep(*ask(razorpay + "/v1/orders", "POST", {"amount": 199900}, basic("x", "y")))
    return got


def answer_seeds(s, root):
    seeds = {f"{status}\n".encode() + body for status, body in answers(s, root)}
    seeds |= {b"0\nConnection refused", b"0\nconnection lost: nothing received for 30 s"}
    # SSLCommerz's outcome is read from the backend's result address the gateway went to, under
    # the root the fuzz build's settings name.
    seeds |= {f"200\nhttp://127.0.0.1:8080/sslcommerz/{page}?tran_id=TRK1".encode()
              for page in ("success", "fail", "cancel")}
    return seeds


def message_seeds():
    """The messages the web checkouts post: the events their start scripts post, with the data the
    stand-ins' checkout scripts hand the callbacks (paid, declined by the bank, closed)."""
    def message(event, data):
        return event.encode() + b"\n" + json.dumps(data).encode()

    bank_refusal = {"error": {"code": "BAD_REQUEST_ERROR", "description": "Your payment has been declined by the bank.",
                              "source": "bank", "step": "payment_authorization", "reason": "payment_failed",
                              "metadata": {"order_id": "order_1"}}}
    dismissed = {"error": {"code": "BAD_REQUEST_ERROR", "description": "Payment processing cancelled by user"}}
    paytm = {"ORDERID": "TRK1", "TXNAMOUNT": "19.99", "CURRENCY": "INR", "MID": "FAKEMR12345678901234",
             "PAYMENTMODE": "PPI", "GATEWAYNAME": "WALLET", "TXNDATE": "2026-12-18T00:00:00.000Z"}
    return {
        message("payment.success", {"razorpay_payment_id": "pay_1a2b3c", "razorpay_order_id": "order_1",
                                    "razorpay_signature": "fake_signature_order_1"}),
        message("payment.error", {"code": 2, "message": json.dumps(bank_refusal)}),
        message("payment.error", {"code": 2, "message": json.dumps(dismissed)}),
        message("payment.external_wallet", {"external_wallet": "paytm"}),
        message("charge", {"reference": "TRK1", "trxref": "TRK1", "status": "success", "message": "Approved",
                           "trans": "4099260516", "transaction": "4099260516"}),
        message("charge", {"reference": "TRK1", "trxref": "TRK1", "status": "failed", "message": "Declined"}),
        message("transaction", dict(paytm, STATUS="TXN_SUCCESS", TXNID="20261734480000", RESPCODE="01",
                                    RESPMSG="Txn Success")),
        message("transaction", dict(paytm, STATUS="TXN_FAILURE", TXNID="", RESPCODE="227",
                                    RESPMSG="Your payment has been declined by your bank.")),
        message("closed", None),
        message("checkout.error", {"message": "ReferenceError: Razorpay is not defined"}),
    }


def main():
    program, out_dir = sys.argv[1], pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        settings_file = pathlib.Path(work) / "settings.json"
        backend = subprocess.Popen([program, "--port", "0", "--write-settings", str(settings_file)],
                                   stdout=subprocess.PIPE, text=True)
        try:
            root = None
            for line in backend.stdout:
                match = re.search(r"listening on (\S+)", line)
                if match:
                    root = match.group(1)
                    break
            if not root:
                sys.exit("payment_seeds: the fake backend did not start")
            settings = json.loads(settings_file.read_text())
            write_seeds(out_dir / "fuzz_payment_answers", answer_seeds(settings, root))
            write_seeds(out_dir / "fuzz_checkout_messages", message_seeds())
        finally:
            backend.terminate()
            backend.wait(10)


if __name__ == "__main__":
    main()
